#pragma once
// Numbers from the command line and the simulator's options: the whole text must be the number,
// so "12x" or " 3" are refused rather than read as 12 or 0.
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/Chars.h"

namespace App {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = Engine::FromChars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

inline bool ParseFinite(std::string_view text, double& out) {
    return ParseNumber(text, out) && std::isfinite(out);
}

}  // namespace App
