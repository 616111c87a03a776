/*
 * Defines the shared slot table and grows it when no slot is free.
 */
#include "engine/Handle.h"

#include <algorithm>

namespace Engine {
namespace HandleTable {
Slots slots;

Id AcquireGrown(Object* target) {
    const uint32_t capacity = slots.capacity ? 2 * slots.capacity : 256;
    Slot* grown = new Slot[capacity];
    std::copy(slots.at, slots.at + slots.count, grown);
    delete[] slots.at;
    slots.at = grown;
    slots.capacity = capacity;
    // With 256 slots all taken, capacity is now 512 and this hands out index 257.
    return Acquire(target);
}
}  // namespace HandleTable

Handled::~Handled() { Kill(); }

}  // namespace Engine
