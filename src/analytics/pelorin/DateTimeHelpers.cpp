#include "analytics/pelorin/DateTimeHelpers.h"

#include <cmath>

#include "engine/Platform.h"

namespace Pelorin::Helpers {

DateTime DateTime::UtcNow() {
    // Whole and fractional seconds are converted apart: near 2e9 s a double cannot hold 100 ns
    // steps, and rounding the product would turn an exact 60 s span into 59.99.. s.
    const double now = Engine::Platform::UtcNow();
    const double whole = std::floor(now);
    const auto fraction = std::llround((now - whole) * TimeSpan::TicksPerSecond);
    return {UnixEpochTicks + static_cast<int64_t>(whole) * TimeSpan::TicksPerSecond + fraction};
}

int64_t DateTimeHelpers::UnixTimestamp(DateTime /*ignored*/) {
    return (DateTime::UtcNow().ticks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
}

}  // namespace Pelorin::Helpers
