/*
 * Turns tween requests into TweenState records in the current world's TweenRunner and lets callers
 * adjust them afterwards through a handle. The handle holds an id, not a pointer, and each option
 * looks the tween up again, so an option set on a tween that has ended does nothing. No target is
 * moved here: the runner reads the start value and applies the progress during its ticks.
 */
#include "engine/Tween.h"

#include "engine/SceneObject.h"
#include "engine/TweenRunner.h"
#include "engine/World.h"
#include "engine/detail/TweenState.h"

namespace Engine {

namespace {

TweenState* Running(TweenId id) { return id ? World::Current().GetTweens().Find(id) : nullptr; }

TweenHandle Start(SceneObject& target, ETweenKind kind, const glm::vec3& to, float duration,
                  EAxis axis = EAxis::X) {
    TweenState s;
    s.target = Ref<SceneObject>(&target);
    s.kind = kind;
    s.axis = axis;
    s.to = to;
    s.duration = FloatToTicks(duration);
    return TweenHandle(World::Current().GetTweens().Add(std::move(s))->id);
}

}  // namespace

TweenHandle& TweenHandle::OnComplete(std::function<void()> done) {
    // On a tween that has ended, done is dropped and not called; on a running one it replaces any
    // earlier completion.
    if (TweenState* s = Running(id_)) s->onComplete = std::move(done);
    return *this;
}

TweenHandle& TweenHandle::SetEase(EEase ease) {
    if (TweenState* s = Running(id_)) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // The delay counts from when the tween was added, not from this call. Zero, negative and NaN
    // all give no delay.
    if (TweenState* s = Running(id_)) s->delay = seconds > 0.0f ? FloatToTicks(seconds) : 0;
    return *this;
}

namespace Tween {

TweenHandle Move(SceneObject& target, const glm::vec3& worldPosition, float duration) {
    return Start(target, ETweenKind::Move, worldPosition, duration);
}

TweenHandle MoveLocal(SceneObject& target, const glm::vec3& localPosition, float duration) {
    return Start(target, ETweenKind::MoveLocal, localPosition, duration);
}

TweenHandle MoveX(SceneObject& target, float worldX, float duration) {
    return MoveAxis(target, EAxis::X, worldX, duration);
}

TweenHandle MoveY(SceneObject& target, float worldY, float duration) {
    return MoveAxis(target, EAxis::Y, worldY, duration);
}

TweenHandle MoveZ(SceneObject& target, float worldZ, float duration) {
    return MoveAxis(target, EAxis::Z, worldZ, duration);
}

TweenHandle MoveAxis(SceneObject& target, EAxis axis, float value, float duration) {
    glm::vec3 to(0.0f);
    // The other two components stay 0 and are not used: the runner writes only the chosen axis.
    to[int(axis)] = value;
    return Start(target, ETweenKind::MoveAxis, to, duration, axis);
}

TweenHandle Rotate(SceneObject& target, const glm::vec3& eulerDegrees, float duration) {
    return Start(target, ETweenKind::Rotate, eulerDegrees, duration);
}

TweenHandle RotateLocal(SceneObject& target, const glm::vec3& eulerDegrees, float duration) {
    return Start(target, ETweenKind::RotateLocal, eulerDegrees, duration);
}

TweenHandle Scale(SceneObject& target, const glm::vec3& localScale, float duration) {
    return Start(target, ETweenKind::Scale, localScale, duration);
}

void Cancel(TweenId id) { World::Current().GetTweens().Cancel(id); }

void CancelAll(SceneObject& target) { World::Current().GetTweens().CancelAll(target); }

// Also true while a tween waits out its delay; already false inside its own completion.
bool IsRunning(TweenId id) { return Running(id) != nullptr; }

}  // namespace Tween

}  // namespace Engine
