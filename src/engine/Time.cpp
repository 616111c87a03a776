#include "engine/Time.h"

#include <chrono>
#include <cmath>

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
    return ToTicks(ShortestDecimal(seconds));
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
