#include <gtest/gtest.h>

#include <vector>

#include "game/Timer.h"

TEST(Timer, ReadyOnlyBelowZero) {
    Timer timer(3.0f);
    EXPECT_EQ(timer.left(), 0.0f);
    EXPECT_FALSE(timer.isReady());
    std::vector<float> reported;
    timer.TimerUpdated.Subscribe([&](float left) { reported.push_back(left); });

    timer.Reset();
    EXPECT_EQ(timer.left(), 3.0f);
    EXPECT_EQ(timer.value(), 3.0f);
    EXPECT_FALSE(timer.isReady());
    timer.UpdateTimer(3.0f);
    EXPECT_FALSE(timer.isReady()) << "0 is not below 0";
    timer.UpdateTimer(0.1f);
    EXPECT_TRUE(timer.isReady());
    EXPECT_EQ(reported, (std::vector<float>{0.0f, -0.1f}));
}

TEST(Timer, EndIsOnePositiveUpdateShortOfReady) {
    Timer timer(3.0f);
    timer.Reset();
    timer.End();
    EXPECT_EQ(timer.left(), 0.0f);
    EXPECT_FALSE(timer.isReady());
    timer.UpdateTimer(0.0f);
    EXPECT_FALSE(timer.isReady());
    timer.UpdateTimer(0.01f);
    EXPECT_TRUE(timer.isReady());
}

TEST(Timer, UnsubscribedHandlerHearsNoMore) {
    Timer timer(1.0f);
    int calls = 0;
    const auto id = timer.TimerUpdated.Subscribe([&](float) { ++calls; });
    timer.UpdateTimer(0.5f);
    timer.TimerUpdated.Unsubscribe(id);
    timer.UpdateTimer(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timer.left(), -1.0f);
}
