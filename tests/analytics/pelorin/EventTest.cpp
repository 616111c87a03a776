/*
 * Checks that handlers added or removed while an event is being raised take effect only from the
 * next raise.
 */
#include <gtest/gtest.h>

#include <string>

#include "analytics/pelorin/Event.h"

namespace {

TEST(Event, SubscribersChangedDuringARaiseCountFromTheNextRaise) {
    Pelorin::Helpers::Event<> event;
    std::string calls;
    int first = 0;
    first = event.Add([&] {
        calls += 'A';
        event.Remove(first);
        event.Add([&] { calls += 'C'; });
    });
    event.Add([&] { calls += 'B'; });

    event.Raise();
    calls += '|';
    event.Raise();
    // In the first raise A removes itself and adds C, yet B still runs; the second raise calls B,
    // then C.
    EXPECT_EQ(calls, "AB|BC");
}

}  // namespace
