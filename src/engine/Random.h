#pragma once
#include <cstdint>

namespace Engine::Random {

// The single process-wide generator; --seed seeds it.
void Seed(uint32_t seed);
float Value();  // uniform in [0, 1], both ends included
float Range(float min, float max);  // both ends included
int Range(int min, int maxExclusive);  // upper end excluded; returns min when max <= min

}  // namespace Engine::Random
