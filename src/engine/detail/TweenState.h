#pragma once
// One running tween, as the runner keeps it in a reusable slot.
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/Handle.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace Engine {

class SceneObject;

enum class ETweenKind : uint8_t { Move, MoveLocal, MoveAxis, Rotate, RotateLocal, Scale };

struct TweenState {
    TweenId id;  // set by the runner
    Ref<SceneObject> target;
    ETweenKind kind = ETweenKind::Move;
    EAxis axis = EAxis::X;  // MoveAxis only
    EEase ease = EEase::QuadraticOut;
    glm::vec3 to{0.0f};  // positions, scales, or Euler degrees
    glm::vec3 from{0.0f};  // read from the target when the delay is over
    Ticks duration = 0;  // game time
    Ticks delay = 0;
    Ticks addedAt = 0;  // the game time when it was added; it runs from there, delay first
    bool started = false;  // `from` has been read
    std::function<void()> onComplete;
};

}  // namespace Engine
