#pragma once
// Tweens of a scene object's transform, advanced by game time with quadratic-out easing unless
// told otherwise. A tween whose target is destroyed is dropped without calling its completion.
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/EnumNames.h"
#include "engine/Handle.h"

namespace Engine {

class SceneObject;

enum class EEase : uint8_t { QuadraticOut, Linear, QuadraticInOut, CubicOut, BackOut };
enum class EAxis : uint8_t { X, Y, Z };
template <>
struct EnumNames<EEase> {
    static constexpr const char* type = "EEase";
    static constexpr EnumName<EEase> values[] = {{EEase::QuadraticOut, "QuadraticOut"},
                                                 {EEase::Linear, "Linear"},
                                                 {EEase::QuadraticInOut, "QuadraticInOut"},
                                                 {EEase::CubicOut, "CubicOut"},
                                                 {EEase::BackOut, "BackOut"}};
};
template <>
struct EnumNames<EAxis> {
    static constexpr const char* type = "EAxis";
    static constexpr EnumName<EAxis> values[] = {{EAxis::X, "X"}, {EAxis::Y, "Y"}, {EAxis::Z, "Z"}};
};

struct TweenId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

// The handle returned by every tween call; chain options on it.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenId id) : id_(id) {}
    TweenHandle& OnComplete(std::function<void()> done);
    TweenHandle& SetEase(EEase ease);
    TweenHandle& SetDelay(float seconds);
    TweenId Id() const { return id_; }

private:
    TweenId id_;
};

namespace Tween {
TweenHandle Move(SceneObject& target, const glm::vec3& worldPosition, float duration);
TweenHandle MoveLocal(SceneObject& target, const glm::vec3& localPosition, float duration);
TweenHandle MoveX(SceneObject& target, float worldX, float duration);  // one axis
TweenHandle MoveY(SceneObject& target, float worldY, float duration);
TweenHandle MoveZ(SceneObject& target, float worldZ, float duration);
TweenHandle MoveAxis(SceneObject& target, EAxis axis, float value, float duration);
// Euler angles in degrees, world rotation; each axis turns the shortest way.
TweenHandle Rotate(SceneObject& target, const glm::vec3& eulerDegrees, float duration);
TweenHandle RotateLocal(SceneObject& target, const glm::vec3& eulerDegrees, float duration);
TweenHandle Scale(SceneObject& target, const glm::vec3& localScale, float duration);
void Cancel(TweenId id);  // no completion
void CancelAll(SceneObject& target);
bool IsRunning(TweenId id);
}  // namespace Tween

}  // namespace Engine
