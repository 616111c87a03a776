/*
 * Forwards the count kept by the included allocator header, so that other test sources need
 * nothing but a plain declaration.
 */
#include "game/HeapCount.h"

#include "support/CountingAllocator.h"

long GameTest::HeapAllocations() {
    return Testing::HeapAllocations();
}
