#include "engine/Random.h"

#include <random>

namespace Engine::Random {
namespace {
// The 32-bit Mersenne Twister, mt19937, which the standard specifies bit for bit (the
// distributions it does not, so draws are made here by hand): the same seed gives the same game
// on every platform. This copy keeps its state in 32-bit words and is reached without a guard;
// a process that never seeds it is seeded from the system's random source at its first draw.
class Mt19937 {
public:
    void Seed(uint32_t seed) {
        state_[0] = seed;
        for (uint32_t i = 1; i < kN; ++i) state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
        next_ = kN;
    }

    uint32_t Next() {
        if (next_ >= kN) [[unlikely]] {
            if (next_ > kN) Seed(std::random_device{}());
            Twist();
        }
        uint32_t y = state_[next_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

private:
    static constexpr uint32_t kN = 624, kM = 397;
    static uint32_t Mix(uint32_t upper, uint32_t lower, uint32_t far) {
        const uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
        return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
    void Twist() {
        uint32_t i = 0;
        for (; i < kN - kM; ++i) state_[i] = Mix(state_[i], state_[i + 1], state_[i + kM]);
        for (; i < kN - 1; ++i) state_[i] = Mix(state_[i], state_[i + 1], state_[i + kM - kN]);
        state_[kN - 1] = Mix(state_[kN - 1], state_[0], state_[kM - 1]);
        next_ = 0;
    }

    uint32_t state_[kN]{};
    uint32_t next_ = kN + 1;  // not seeded yet
};

constinit Mt19937 generator;
}  // namespace

void Seed(uint32_t seed) { generator.Seed(seed); }

float Value() {
    constexpr uint32_t steps = 1u << 24;  // float's mantissa: every step is exact
    const uint32_t draw = generator.Next() % (steps + 1);
    return static_cast<float>(draw) / static_cast<float>(steps);
}

float Range(float min, float max) { return min + (max - min) * Value(); }

int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    const uint64_t draw = (static_cast<uint64_t>(generator.Next()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(draw));
}

}  // namespace Engine::Random
