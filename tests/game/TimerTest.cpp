/*
 * Checks a countdown that its owner advances by hand, and a routine that waits for it. Reset fills
 * the time left, UpdateTimer subtracts from it and tells the subscribers, and the timer is ready
 * once the value falls below zero. The waiting routine sees this only when the world runs a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "game/Timer.h"
#include "game/WaitForTimer.h"
#include "support/TestWorld.h"

TEST(Timer, ReadyOnlyBelowZero) {
    // The duration is not loaded on construction: until Reset, nothing is left and the timer is
    // still not ready.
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
    // Two entries for two updates: Reset announced nothing, and each update reported the value
    // after subtracting.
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
    // Never reset, the timer counts on from 0 below zero: 0 - 0.5 - 0.5 = -1.
    EXPECT_EQ(timer.left(), -1.0f);
}

namespace {

// Waits for its timer in a routine and notes when the wait is over.
class TimerWaiter : public Engine::Component {
public:
    Timer timer{3.0f};
    bool resumed = false;
    Engine::Routine Wait() {
        co_await WaitForTimer(timer);
        resumed = true;
    }
};

}  // namespace

TEST(WaitForTimer, ResumesTheFrameAfterTheTimerIsReady) {
    Testing::TestWorld tw;
    auto* waiter = tw.World().CreateObject("Waiter")->AddComponent<TimerWaiter>();
    waiter->timer.Reset();
    waiter->StartRoutine(waiter->Wait());
    // Frames alone do not advance the timer; only UpdateTimer does.
    tw.Frames(3);
    EXPECT_FALSE(waiter->resumed);

    waiter->timer.UpdateTimer(3.0f);
    tw.Frames(3);
    EXPECT_FALSE(waiter->resumed) << "0 left is not ready";

    waiter->timer.UpdateTimer(0.1f);
    EXPECT_FALSE(waiter->resumed) << "checked by the frame's routines";
    tw.Frame();
    EXPECT_TRUE(waiter->resumed);
}
