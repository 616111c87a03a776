#include "CountingAllocator.h"

// The one file of this program that replaces the allocation functions.
#include "support/CountingAllocator.h"

namespace Testing {
long AllocationCount() { return HeapAllocations(); }
}  // namespace Testing
