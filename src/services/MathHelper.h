#pragma once
#include "engine/Random.h"

struct MathHelper {
    // True when a draw from [0, 1] falls below `chance`: never at 0, always above 1.
    static bool RandomBool(float chance) { return Engine::Random::Value() < chance; }
    // Linear, unclamped; from1 must differ from to1.
    static float Remap(float value, float from1, float to1, float from2, float to2) {
        return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
    }
};
