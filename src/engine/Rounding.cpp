#include "engine/Rounding.h"

#include <cmath>
#include <limits>

namespace Engine {

int32_t RoundHalfToEven(float value) {
    if (std::isnan(value)) return 0;
    // Every float at or beyond 2^31 in size is out of range; below 2^23 the fraction is exact.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    float whole = std::floor(value);
    const float fraction = value - whole;
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(whole, 2.0f) != 0.0f)) whole += 1.0f;
    return static_cast<int32_t>(whole);
}

}  // namespace Engine
