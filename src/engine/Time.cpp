#include "engine/Time.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Chars.h"

namespace Engine {

namespace {
// A tenth of the int64 range: a time plus such a length still fits.
constexpr double kLimitSeconds = 1.3e9;
}  // namespace

Ticks ToTicks(double seconds) {
    if (std::isnan(seconds)) return 0;
    if (seconds > kLimitSeconds) seconds = kLimitSeconds;
    if (seconds < -kLimitSeconds) seconds = -kLimitSeconds;
    return std::llround(seconds * static_cast<double>(kTicksPerSecond));
}

Ticks FloatToTicks(float seconds) {
    if (!std::isfinite(seconds)) return ToTicks(static_cast<double>(seconds));
    // Every tween asks with one of a handful of lengths, and the shortest decimal costs a
    // formatting and a parse: the last few answers are kept, by the float's exact bits.
    struct Answer {
        uint32_t bits;
        Ticks ticks;
    };
    thread_local Answer answers[8] = {};
    thread_local unsigned next = 0;
    uint32_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    for (const Answer& a : answers)
        if (a.bits == bits) return a.ticks;  // the empty answers are 0 s, rightly 0 ticks
    const Ticks ticks = ToTicks(ShortestDecimal(seconds));
    answers[next++ % 8] = {bits, ticks};
    return ticks;
}

Ticks SteadyClock::NowTicks() const {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    const nanoseconds since = steady_clock::now() - start;
    // 0.7056 ticks a nanosecond; split, so that the product never nears the int64 range.
    const int64_t ns = since.count();
    return ns / 1'000'000'000 * kTicksPerSecond + (ns % 1'000'000'000) * 7056 / 10'000;
}

void Time::SetFixedDeltaTime(float step) {
    fixedDeltaSeconds_ = step;
    fixedDelta_ = FloatToTicks(step);
}

}  // namespace Engine
