#include "engine/Handle.h"

#include <algorithm>

namespace Engine {
namespace HandleTable {
Slots slots;

Id Acquire(Object* target) {
    uint32_t index;
    if (slots.freeHead != 0) {
        index = slots.freeHead;
        slots.freeHead = slots.at[index - 1].nextFree;
    } else {
        if (slots.count == slots.capacity) {
            const uint32_t capacity = slots.capacity ? 2 * slots.capacity : 256;
            Slot* grown = new Slot[capacity];
            std::copy(slots.at, slots.at + slots.count, grown);
            delete[] slots.at;
            slots.at = grown;
            slots.capacity = capacity;
        }
        index = ++slots.count;
    }
    Slot& s = slots.at[index - 1];
    s.target = target;
    return Id{index, s.version};
}

void Release(Id id) {
    if (id.index == 0 || id.index > slots.count) return;
    Slot& s = slots.at[id.index - 1];
    if (s.version != id.version) return;
    s.target = nullptr;
    ++s.version;  // every outstanding handle now reads empty
    s.nextFree = slots.freeHead;
    slots.freeHead = id.index;
}
}  // namespace HandleTable

Handled::Handled() : handle_(HandleTable::Acquire(this)) {}
Handled::Handled(const Handled&) : Object(), handle_(HandleTable::Acquire(this)) {}
Handled::~Handled() { Kill(); }

void Handled::Kill() {
    if (!alive_) return;
    alive_ = false;
    HandleTable::Release(handle_);
}

}  // namespace Engine
