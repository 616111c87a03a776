#pragma once
#include <string>

#include "engine/Fields.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace Engine {

class SceneObject;
class Transform;

// Base of every behaviour on a scene object. The engine calls the phases in ascending order of
// ExecutionOrder(); an error thrown from any callback is caught at that callback, logged with the
// object path, and the next frame runs normally.
class Component : public Handled {
public:
    Component() = default;
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    const std::string& TypeName() const;  // the registered name, e.g. "Button"
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsActiveAndEnabled() const;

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

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    uint64_t sequence_ = 0;  // creation order, breaks ties between equal execution orders
};

}  // namespace Engine
