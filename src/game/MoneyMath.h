#pragma once
// Money is a 32-bit count. Sums and differences are taken in 64 bits and saturate at the ends of
// the 32-bit range, so no sale, fee or raise can wrap the player's money around.
#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t SaturateToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
inline int32_t MoneyAdd(int32_t a, int32_t b) {
    return SaturateToInt32(int64_t(a) + b);
}
inline int32_t MoneySub(int32_t a, int32_t b) {
    return SaturateToInt32(int64_t(a) - b);
}
