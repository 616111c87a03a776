#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/Fields.h"
#include "engine/Handle.h"
#include "engine/detail/BlockPool.h"
#include "engine/detail/RememberedCast.h"
#include "engine/Routine.h"

namespace Engine {

class SceneObject;
class Transform;
class Component;

namespace detail {
template <class T>
void StampPhases(Component& component);
}

// Base of every behaviour on a scene object. The engine calls the phases in ascending order of
// ExecutionOrder(); an error thrown from any callback is caught at that callback, logged with the
// object path, and the next frame runs normally.
class Component : public Handled {
public:
    Component() = default;
    ~Component() override;
    ENGINE_POOLED_ALLOCATION  // a scene load frees and makes hundreds at once
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    const std::string& TypeName() const;  // the registered name, e.g. "Button"
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    inline bool IsActiveAndEnabled() const;  // defined below, once SceneObject is complete
    // Grows whenever some component's IsActiveAndEnabled may have changed: an object's activity
    // in the hierarchy, an enabled flag, a destruction, a component added to a live object, an
    // object moved under another. Lets a cache of activity, or of what lies below an object,
    // skip rechecks.
    static uint64_t ActivityVersion() { return activityVersion_; }

    virtual int ExecutionOrder() const { return 0; }
    virtual void VisitFields(FieldVisitor&) {}

    // Phases.
    virtual void Awake() {}  // creation step: once, when first active in a live scene
    virtual void Start() {}  // once, before the first frame step, after every Awake of a load
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    // Application notifications.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Contacts; `other` is the other party's scene object.
    virtual void OnCollisionEnter(SceneObject& /*other*/) {}
    virtual void OnCollisionExit(SceneObject& /*other*/) {}
    virtual void OnTriggerEnter(SceneObject& /*other*/) {}
    virtual void OnTriggerExit(SceneObject& /*other*/) {}
    virtual void OnCollisionEnter2D(SceneObject& /*other*/) {}
    virtual void OnCollisionExit2D(SceneObject& /*other*/) {}
    virtual void OnTriggerEnter2D(SceneObject& /*other*/) {}
    virtual void OnTriggerExit2D(SceneObject& /*other*/) {}

    // Routines owned by this component.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

    // The per-frame passes a component's class takes part in: a class that does not define
    // Update (or FixedUpdate) is left out of that pass, and one without an OnDestroy is not
    // called at its destruction (a scene load destroys hundreds). Known from the class where it is
    // made (AddComponent<T>, the registry's factories); any other component takes part in all.
    enum EPhase : uint8_t { UpdatePhase = 1, FixedUpdatePhase = 2, DestroyPhase = 4, AllPhases = 7 };
    uint8_t Phases() const { return phases_; }
    template <class T>
    static constexpr uint8_t PhasesOf();

private:
    friend class SceneObject;
    friend class World;
    template <class T>
    friend void detail::StampPhases(Component& component);
    static void ActivityChanged() { ++activityVersion_; }
    static inline uint64_t activityVersion_ = 0;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    uint8_t phases_ = AllPhases;
    // ExecutionOrder() as it was at the creation step: the call lists are sorted on it, where a
    // virtual call per comparison cost more than the rest of the sort.
    int order_ = 0;
    uint64_t sequence_ = 0;  // creation order, breaks ties between equal execution orders
    // The class the component was made as, stamped where it was made (null if it was made
    // elsewhere); the canonical type_info of that class, see detail::CanonicalType.
    const std::type_info* madeAs_ = nullptr;
    template <class T>
    friend T* ComponentCast(Component* c);
};

// Where a class does not declare the function itself, `&T::Update` names Component's own. A
// class whose function cannot be named from here (private, overloaded) counts as defining it.
template <class T>
constexpr uint8_t Component::PhasesOf() {
    using Phase = void (Component::*)();
    uint8_t phases = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), Phase>) phases |= UpdatePhase;
    } else {
        phases |= UpdatePhase;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Phase>) phases |= FixedUpdatePhase;
    } else {
        phases |= FixedUpdatePhase;
    }
    if constexpr (requires { &T::OnDestroy; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnDestroy), Phase>) phases |= DestroyPhase;
    } else {
        phases |= DestroyPhase;
    }
    return phases;
}

namespace detail {
// One type_info per class across the program: a class whose type_info exists in two shared
// objects gets the first one asked for, so that two classes are the same class exactly when
// their canonical type_infos are the same object, and telling them apart is one comparison
// rather than a comparison of their names.
const std::type_info& CanonicalTypeOf(const std::type_info& type);
// Constant-initialised, so that reading it needs no guard and the lookups below stay small
// enough to be inlined; filled at the first lookup of the class.
template <class T>
inline std::atomic<const std::type_info*> canonicalType{nullptr};
template <class T>
[[gnu::noinline]] const std::type_info* FillCanonicalType() {
    const std::type_info* canonical = &CanonicalTypeOf(typeid(T));
    canonicalType<T>.store(canonical, std::memory_order_release);
    return canonical;
}
template <class T>
const std::type_info* CanonicalType() {
    const std::type_info* known = canonicalType<T>.load(std::memory_order_acquire);
    return known ? known : FillCanonicalType<T>();
}

template <class T>
void StampPhases(Component& component) {
    component.phases_ = Component::PhasesOf<T>();
    component.madeAs_ = CanonicalType<T>();
}
}  // namespace detail

}  // namespace Engine

// Component and SceneObject each need the other complete for their inline parts; whichever of
// the two headers comes first, this point is reached with both classes defined.
#include "engine/SceneObject.h"

namespace Engine {
inline bool Component::IsActiveAndEnabled() const {
    return enabled_ && IsAlive() && owner_ && owner_->ActiveInHierarchy();
}

// dynamic_cast for the lookups by class that every frame and every load make, where dynamic_cast
// walks the class hierarchy comparing names at each step. A final class is only ever itself, so
// one comparison of the exact class settles it. For a base class the outcome depends on the most
// derived class alone, so it is worked out once per pair of classes and then looked up.
namespace detail {
// For a component made without the registry's factory. Out of line, so that the comparison in
// ComponentCast stays small enough to be inlined wherever a walk tells widgets apart.
template <class T>
[[gnu::noinline]] T* CastByName(Component* c) {
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
}
}  // namespace detail

template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_final_v<T>) {
        if (c->madeAs_) [[likely]]
            return c->madeAs_ == detail::CanonicalType<T>() ? static_cast<T*>(c) : nullptr;
        return detail::CastByName<T>(c);
    } else {
        return detail::RememberedCast<T>(c);
    }
}
}  // namespace Engine
