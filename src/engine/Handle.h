#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/Object.h"

namespace Engine {

// Slot table behind weak handles: a slot's version changes when its object is destroyed, so every
// handle to it reads empty from that moment although the memory lives until the end of the frame.
namespace HandleTable {
struct Id {
    uint32_t index = 0;    // 0 is the empty handle
    uint32_t version = 0;
};
inline Id Acquire(Object* target);
inline void Release(Id id);  // the target is dead from now on
inline Object* Resolve(Id id);  // nullptr once released

struct Slot {
    Object* target = nullptr;
    uint32_t version = 1;
    uint32_t nextFree = 0;  // while released: the slot released before it, 0 at the end
};
// Slot i at slots[i - 1], so that a zero id is always the empty handle. Plain data, set up before
// any code runs (handles made during static initialisation find it) and never torn down (handles
// released at exit still find it).
struct Slots {
    Slot* at = nullptr;
    uint32_t count = 0, capacity = 0;
    uint32_t freeHead = 0;  // the slot released last, taken first; 0: none free
};
extern Slots slots;

// Every Ref::Get comes here: inline, it costs a few loads.
inline Object* Resolve(Id id) {
    if (id.index == 0 || id.index > slots.count) return nullptr;
    const Slot& s = slots.at[id.index - 1];
    return s.version == id.version ? s.target : nullptr;
}

Id AcquireGrown(Object* target);  // Acquire when the table is full: it grows first
// Every object and component made and destroyed comes here: inline too.
inline Id Acquire(Object* target) {
    uint32_t index;
    if (slots.freeHead != 0) {
        index = slots.freeHead;
        slots.freeHead = slots.at[index - 1].nextFree;
    } else if (slots.count < slots.capacity) {
        index = ++slots.count;
    } else {
        return AcquireGrown(target);
    }
    Slot& s = slots.at[index - 1];
    s.target = target;
    return Id{index, s.version};
}

inline void Release(Id id) {
    if (id.index == 0 || id.index > slots.count) return;
    Slot& s = slots.at[id.index - 1];
    if (s.version != id.version) return;
    s.target = nullptr;
    ++s.version;  // every outstanding handle now reads empty
    s.nextFree = slots.freeHead;
    slots.freeHead = id.index;
}
}  // namespace HandleTable

// A weak reference to a scene object or component. Check it; don't trust it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);  // defined in SceneObject.h / Component.h users via HandleOf()
    explicit Ref(HandleTable::Id id) : id_(id) {}

    T* Get() const { return static_cast<T*>(HandleTable::Resolve(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Handles to destroyed objects compare equal to the empty handle, so `ref == nullptr`
    // holds from the moment of Destroy.
    bool operator==(const Ref& other) const {
        return (id_.index == other.id_.index && id_.version == other.id_.version) || (!Get() && !other.Get());
    }
    HandleTable::Id Id() const { return id_; }

private:
    HandleTable::Id id_{};
};

// Anything a Ref can point at carries its slot id.
class Handled : public Object {
public:
    Handled() : handle_(HandleTable::Acquire(this)) {}
    Handled(const Handled&) : Object(), handle_(HandleTable::Acquire(this)) {}
    Handled& operator=(const Handled&) { return *this; }
    ~Handled() override;
    HandleTable::Id HandleId() const { return handle_; }
    bool IsAlive() const { return alive_; }

protected:
    void Kill() {  // empties every handle at once
        if (!alive_) return;
        alive_ = false;
        HandleTable::Release(handle_);
    }

private:
    HandleTable::Id handle_;
    bool alive_ = true;
};

template <class T>
Ref<T>::Ref(T* target) : id_(target ? static_cast<const Handled*>(target)->HandleId() : HandleTable::Id{}) {}

// A callback that calls `method` on `target` while the target lives and does nothing once it is
// destroyed, for listeners on what may outlive it (buttons, signals, events, tweens):
//
//     _bid->AddListener(Engine::WhileAlive(this, &GarageSelectingScreen::Bid));
template <class T, class R, class... Args>
auto WhileAlive(T* target, R (T::*method)(Args...)) {
    return [self = Ref<T>(target), method](Args... args) {
        if (T* t = self.Get()) (t->*method)(std::forward<Args>(args)...);
    };
}

}  // namespace Engine
