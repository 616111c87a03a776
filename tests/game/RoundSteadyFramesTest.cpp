// Steady frames of the intro, the garage choice, the purchase result and the round result
// allocate nothing, while they wait for the player and while their camera flights run.
#include <gtest/gtest.h>

#include <string>

#include "RoundFixture.h"
#include "engine/Ui.h"
#include "game/HeapCount.h"

namespace {

using RoundTest::RoundFixture;
using Tamrin::EGamestate;

// Loading the round, the click and the single frame after each run outside the counted window, so
// one-time allocations there are allowed. Only the settled frames must allocate nothing.
class RoundSteadyFramesTest : public RoundFixture {
protected:
    // Heap allocations over `seconds` of frames.
    long Allocations(double seconds) {
        // The result is the difference of two readings, so earlier allocations do not matter, but
        // anything the frames in between allocate does.
        const long before = GameTest::HeapAllocations();
        tw.Seconds(seconds);
        return GameTest::HeapAllocations() - before;
    }
    void Press(const std::string& path) { Get<Engine::Button>(path)->Click(); }
};

TEST_F(RoundSteadyFramesTest, TheIntroWaitsAndFliesWithoutAllocating) {
    Store(
        R"({"_moneyCount":1000,"offer":{"itemID":0,"reset":false},"showIntro":true,"showTutorial":true})");
    // The move time of 2 seconds outlasts the one frame and the 1.5 seconds counted after the tap,
    // so the whole window lies inside the flight.
    LoadRound({.first = EGamestate::Intro, .moveTime = 2.0f});
    tw.Frame();
    EXPECT_EQ(Allocations(1.0), 0) << "waiting for the tap";
    Press("Canvas/IntroScreen/Content/TapToContinue");
    tw.Frame();
    EXPECT_EQ(Allocations(1.5), 0) << "flying";
    // Still in the intro, so the zero above was not measured on a later state.
    ASSERT_EQ(Current(), EGamestate::Intro);
}

TEST_F(RoundSteadyFramesTest, TheChoiceWaitsAndDepartsWithoutAllocating) {
    LoadRound();
    tw.Frame();
    EXPECT_EQ(Allocations(1.0), 0) << "waiting for an answer";
    // Read before the press: an unchanged count at the end shows that no scene load fell into the
    // 0.3 seconds measured.
    const int loads = tw.World().SceneLoadCount();
    Press("Canvas/GarageSelectingScreen/Content/Pass");
    tw.Frame();
    EXPECT_EQ(Allocations(0.3), 0) << "flying away";
    ASSERT_EQ(tw.World().SceneLoadCount(), loads) << "still the round that was passed";
}

TEST_F(RoundSteadyFramesTest, ThePurchaseResultZoomsWithoutAllocating) {
    LoadRound({.next = EGamestate::GarageBuyResult});
    tw.Frame();
    EXPECT_EQ(Allocations(0.8), 0);
    ASSERT_EQ(Current(), EGamestate::GarageBuyResult);
}

TEST_F(RoundSteadyFramesTest, TheResultWaitsAndDepartsWithoutAllocating) {
    LoadRound({.next = EGamestate::Result, .money = 1150, .initMoney = 1000});
    tw.Frame();
    EXPECT_EQ(Allocations(1.0), 0) << "the victory effect playing";
    const int loads = tw.World().SceneLoadCount();
    Press("Canvas/ResultScreen/Content/Restart");
    tw.Frame();
    EXPECT_EQ(Allocations(0.3), 0) << "flying away";
    ASSERT_EQ(tw.World().SceneLoadCount(), loads);
}

}  // namespace
