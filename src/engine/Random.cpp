#include "engine/Random.h"

#include <cstring>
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
        return drawn_[next_++];
    }

private:
    static constexpr uint32_t kN = 624, kM = 397;
    // The state is renewed and its draws tempered four words at a time (the same operations on
    // each word as one at a time): a word reads only words not yet renewed and one renewed at
    // least kN - kM places before it.
    using Words = uint32_t __attribute__((vector_size(16)));
    Words At(uint32_t i) const {
        Words w;
        std::memcpy(&w, &state_[i], sizeof w);
        return w;
    }
    template <class W>
    static W Mix(W upper, W lower, W far) {
        const W y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
        return far ^ (y >> 1) ^ ((W{} - (y & 1u)) & 0x9908b0dfu);
    }
    template <class W>
    static W Temper(W y) {
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }
    void Renew(uint32_t i, uint32_t far) {
        const Words w = Mix(At(i), At(i + 1), At(far));
        std::memcpy(&state_[i], &w, sizeof w);
    }
    void Twist() {
        uint32_t i = 0;
        for (; i + 4 <= kN - kM; i += 4) Renew(i, i + kM);
        for (; i < kN - kM; ++i) state_[i] = Mix(state_[i], state_[i + 1], state_[i + kM]);
        static_assert((kM - 1) % 4 == 0, "the words from kN - kM to the last come in fours");
        for (; i < kN - 1; i += 4) Renew(i, i + kM - kN);
        state_[kN - 1] = Mix(state_[kN - 1], state_[0], state_[kM - 1]);
        for (uint32_t k = 0; k < kN; k += 4) {
            const Words w = Temper(At(k));
            std::memcpy(&drawn_[k], &w, sizeof w);
        }
        next_ = 0;
    }

    uint32_t state_[kN]{};
    uint32_t drawn_[kN]{};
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
