/*
 * Accumulates frame time in _t and maps a sine of it to a uniform scale.
 */
#include "game/Bouncing.h"

#include <cmath>

#include "engine/Transform.h"
#include "engine/World.h"

void Bouncing::Update() {
    _t += Engine::World::Current().GetTime().DeltaTime();
    const float s = (std::sin(3.0f * _t) + 1.0f) * 0.5f * 0.25f + 1.0f;
    GetTransform().SetLocalScale(glm::vec3(s));
}
