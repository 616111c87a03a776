#include "engine/Random.h"

#include <random>

namespace Engine::Random {
namespace {
// mt19937 is specified bit for bit by the standard, unlike the distributions, so draws are
// made here by hand: the same seed gives the same game on every platform.
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
}  // namespace

void Seed(uint32_t seed) { Generator().seed(seed); }

float Value() {
    constexpr uint32_t steps = 1u << 24;  // float's mantissa: every step is exact
    const uint32_t draw = Generator()() % (steps + 1);
    return static_cast<float>(draw) / static_cast<float>(steps);
}

float Range(float min, float max) { return min + (max - min) * Value(); }

int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    const uint64_t draw = (static_cast<uint64_t>(Generator()()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(draw));
}

}  // namespace Engine::Random
