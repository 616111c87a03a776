/*
 * Pins down the date arithmetic behind pings: the seconds part of a time span, checked at compile
 * time, and the rounding of UTC to whole seconds.
 */
#include <gtest/gtest.h>

#include "analytics/pelorin/DateTimeHelpers.h"
#include "engine/Platform.h"

namespace {

using Pelorin::Helpers::DateTime;
using Pelorin::Helpers::TimeSpan;

// The never-started session's length relies on the epoch lying on a whole minute.
static_assert(DateTime::UnixEpochTicks % TimeSpan::FromSeconds(60).ticks == 0);
// 135 s is 2 min 15 s; for -75 s the seconds part keeps the sign.
static_assert(TimeSpan::FromSeconds(135).Seconds() == 15);
static_assert(TimeSpan::FromSeconds(-75).Seconds() == -15);

TEST(DateTimeHelpers, UnixTimestampTruncatesTowardZero) {
    struct Case {
        double utc;
        int64_t seconds;
    };
    // The case -1.5 tells truncation (-1) from rounding down (-2).
    for (const Case& c : {Case{1'798'020'000.999, 1'798'020'000}, Case{59.5, 59}, Case{-1.5, -1}}) {
        Engine::Platform::SetUtcSource([&] { return c.utc; });
        EXPECT_EQ(Pelorin::Helpers::DateTimeHelpers::UnixTimestamp(), c.seconds) << c.utc;
    }
    // The last source refers to a loop variable that no longer exists, so it must not stay
    // installed.
    Engine::Platform::SetUtcSource(nullptr);
}

}  // namespace
