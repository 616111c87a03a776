#pragma once
// std::from_chars and std::to_chars for every type the game reads and writes as text. The browser
// build's C++ library (LLVM 14's libc++) has them for integers only; its floating-point
// stand-ins keep the contract: no leading space or '+', no hex, the locale never consulted, a
// value out of range refused, and the shortest text that reads back as the same float.
#include <charconv>
#include <system_error>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdlib>
#include <string>

#include <fmt/format.h>
#endif

namespace Engine {

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& out) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>) {
        const std::string text(first, last);
        if (text.empty() || text.front() == '+' || text.find_first_of(" \t\n\r\f\vxX") != std::string::npos)
            return {first, std::errc::invalid_argument};
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return {first, std::errc::invalid_argument};
        const char* stop = first + (end - text.c_str());
        if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
        out = T(value);
        return {stop, std::errc()};
    } else
#endif
    {
        return std::from_chars(first, last, out);
    }
}

// The shortest decimal text that reads back as `value`; returns the end of what was written.
inline char* ToCharsShortest(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value).ptr;
#else
    return fmt::format_to_n(first, size_t(last - first), "{}", value).out;
#endif
}

// The double that the float's shortest decimal text names: 0.1f widens to 0.1, not to
// 0.10000000149011612, and narrows back to the very same float.
inline double ShortestDecimal(float value) {
    char text[32];
    char* end = ToCharsShortest(text, text + sizeof text, value);
    double decimal = static_cast<double>(value);
    FromChars(text, end, decimal);
    return decimal;
}

}  // namespace Engine
