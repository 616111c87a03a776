// Steady frames of the auction allocate nothing, its routine waits included.
#include <gtest/gtest.h>

#include "AuctionFixture.h"
#include "engine/RoutineRunner.h"
#include "game/HeapCount.h"
#include "game/Timer.h"
#include "game/WaitForTimer.h"

using namespace AuctionTest;

namespace {
using SteadyFrames = AuctionFixture;
}  // namespace

// Steady frames: a bots' turn waiting out its 2 s, a bot's lead waiting for the player, and
// the slides and pops running after a raise. The world's tween runner keeps the room it grew
// for finished tweens, so one round of slides first leaves the runner as it is in play.
TEST_F(SteadyFrames, AuctionAllocatesNothing) {
    Open(100, 2, 1000);
    Wait(2.5);
    Load(AuctionScene());

    Open(100, 2, 1000);
    tw.Frame(kFrame);
    long before = GameTest::HeapAllocations();
    Wait(2.0 - 2 * kFrame);
    EXPECT_EQ(GameTest::HeapAllocations() - before, 0) << "bots' turn pending";

    tw.Frame(kFrame);
    ASSERT_EQ(Auction().iteration(), 1);
    before = GameTest::HeapAllocations();
    Wait(1.0);
    EXPECT_EQ(GameTest::HeapAllocations() - before, 0) << "bot leads";

    Auction().Raise();
    ASSERT_EQ(Auction().iteration(), 2);
    tw.Frame(kFrame);
    before = GameTest::HeapAllocations();
    Wait(0.5);
    EXPECT_EQ(GameTest::HeapAllocations() - before, 0) << "player leads, panels sliding";
}

namespace {

class TimerWaiter : public Engine::Component {
public:
    Timer timer{10.0f};
    Engine::Routine Wait() { co_await WaitForTimer(timer); }
};

}  // namespace

// A countdown driven every frame, heard by a display and waited for by a routine.
TEST(WaitForTimer, SteadyFramesAllocateNothing) {
    Testing::TestWorld tw;
    auto* waiter = tw.World().CreateObject("Waiter")->AddComponent<TimerWaiter>();
    float heard = 0.0f;
    waiter->timer.TimerUpdated.Subscribe([&heard](float left) { heard = left; });
    waiter->timer.Reset();
    waiter->StartRoutine(waiter->Wait());
    tw.Frame(kFrame);
    const long before = GameTest::HeapAllocations();
    for (int i = 0; i < 64; ++i) {
        waiter->timer.UpdateTimer(static_cast<float>(kFrame));
        tw.Frame(kFrame);
    }
    EXPECT_EQ(GameTest::HeapAllocations() - before, 0);
    EXPECT_EQ(heard, 9.0f);
    EXPECT_EQ(tw.World().GetRoutines().Running(), 1u);
}
