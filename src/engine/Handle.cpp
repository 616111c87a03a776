/*
 * Maps ids of slot index and version to object pointers, giving null once the object is dead.
 * Handled takes a slot when constructed and returns it at Kill or destruction, whichever comes
 * first. The shared table has no locking, so threads must not use it concurrently.
 */
#include "engine/Handle.h"

#include <cassert>
#include <vector>

namespace Engine {
namespace {
struct Slot {
    Object* target = nullptr;
    uint32_t version = 1;
};
// Slot 0 stays unused so that a zero id is always the empty handle.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);
    return slots;
}
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

namespace HandleTable {
Id Acquire(Object* target) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].target = target;
    // A reused slot keeps its raised version: released at {3, 1}, slot 3 is next handed out as {3,
    // 2}.
    return Id{index, slots[index].version};
}

void Release(Id id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    // A stale id must not evict the slot's newer owner or queue the index twice.
    if (s.version != id.version) return;
    s.target = nullptr;
    ++s.version;  // every outstanding handle now reads empty
    FreeList().push_back(id.index);
}

Object* Resolve(Id id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.version == id.version ? s.target : nullptr;
}
}  // namespace HandleTable

Handled::Handled() : handle_(HandleTable::Acquire(this)) {}
// A copy gets its own slot and starts alive, even if the source was killed.
Handled::Handled(const Handled&) : Object(), handle_(HandleTable::Acquire(this)) {}
Handled::~Handled() { Kill(); }

void Handled::Kill() {
    if (!alive_) return;
    alive_ = false;
    HandleTable::Release(handle_);
}

}  // namespace Engine
