#pragma once
#include <cstdint>

namespace Pelorin::Helpers {

// Durations and instants counted in ticks of 100 ns, instants from 0001-01-01 00:00:00 UTC.
struct TimeSpan {
    static constexpr int64_t TicksPerSecond = 10'000'000;
    int64_t ticks = 0;

    static constexpr TimeSpan FromSeconds(int64_t seconds) { return {seconds * TicksPerSecond}; }
    // The seconds component (-59..59): whole minutes are dropped, the rest truncated.
    constexpr int Seconds() const { return static_cast<int>((ticks / TicksPerSecond) % 60); }
    constexpr bool operator==(const TimeSpan&) const = default;
};

struct DateTime {
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01
    // The calendar ends with year 9999. The UTC clock readings the helpers take stay between
    // 1970 and then: far beyond it the tick arithmetic overflows.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t MaxUnixSeconds = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
    int64_t ticks = 0;

    static constexpr DateTime MinValue() { return {0}; }
    static DateTime UtcNow();  // from the platform's UTC clock
    constexpr TimeSpan operator-(const DateTime& other) const { return {ticks - other.ticks}; }
    constexpr bool operator==(const DateTime&) const = default;
};

struct DateTimeHelpers {
    // Whole seconds from 1970-01-01 to now (UTC), truncated toward zero; the argument is unused.
    static int64_t UnixTimestamp(DateTime ignored = {});
};

}  // namespace Pelorin::Helpers
