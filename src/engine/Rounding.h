#pragma once
#include <cstdint>

namespace Engine {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever the process's
// floating-point rounding mode; saturates outside the int32 range and maps NaN to 0. The game's
// single-precision rules (bid step, good count, timer text) round this way.
int32_t RoundHalfToEven(float value);

}  // namespace Engine
