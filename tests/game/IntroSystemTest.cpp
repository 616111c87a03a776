/*
 * Drives the opening of a round from the Intro state and follows two flags, showIntro and
 * showTutorial, through the stored record. With showIntro set, the camera waits at its start pose
 * for a tap and then flies to the end pose; without it, the camera is placed there at once and the
 * round goes straight on to GarageSelecting. StartGame stands for the next round or run and
 * NotifyQuit for the player leaving, so the last test depends on the order of its steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "RoundFixture.h"
#include "engine/Ui.h"
#include "support/ExpectNear.h"

namespace {

using RoundTest::RoundFixture;
using Tamrin::EGamestate;

class IntroSystemTest : public RoundFixture {
protected:
    // The round is always started in Intro; the showIntro flag decides whether it stays there. For
    // the flight to play, a record with that flag set must be in the store before this call.
    void StartGame(float moveTime = 2.0f) {
        LoadRound({.first = EGamestate::Intro, .moveTime = moveTime});
    }
    Engine::SceneObject& TapObject() { return *Find("Canvas/IntroScreen/Content/TapToContinue"); }
    bool TutorialShown() { return Find("Tutorial1") && Find("Tutorial2"); }
    static glm::vec3 EndPosition() { return {1.0f, 3.0f, -4.0f}; }
    static glm::vec3 StartPosition() { return {0.0f, 2.0f, -10.0f}; }
    static glm::quat Euler(float x, float y, float z) { return Engine::EulerToQuat({x, y, z}); }
    // A quaternion and its negative are the same rotation, so the dot product of equal turns may
    // be 1 or -1; the absolute value accepts both.
    static void ExpectSameTurn(const glm::quat& a, const glm::quat& b) {
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
    }
};

// The pose the flight would end in, so every round after the first is framed as the first.
TEST_F(IntroSystemTest, WithoutTheIntroTheCameraJumpsIntoTheEndPointsPose) {
    StartGame();
    EXPECT_EQ(Current(), EGamestate::GarageSelecting) << "through Loading within the start";
    Testing::ExpectNear(Camera().Position(), EndPosition());
    ExpectSameTurn(Camera().Rotation(), Euler(30, 45, 0));
    EXPECT_FALSE(Find("IntroBackground"));
    EXPECT_FALSE(Find("RoundLot")) << "the round's garage stands in its place";
    EXPECT_FALSE(TapObject().ActiveSelf());
    EXPECT_FALSE(Find("Tutorial1"));
    EXPECT_FALSE(Find("Tutorial2"));
}

TEST_F(IntroSystemTest, TheFlightStartsAtTheTapAndEndsInTheEndPointsPose) {
    Store(
        R"({"_moneyCount":1000,"offer":{"itemID":0,"reset":false},"showIntro":true,"showTutorial":true})");
    StartGame(2.0f);
    ASSERT_EQ(Current(), EGamestate::Intro);
    ASSERT_TRUE(TapObject().ActiveInHierarchy());
    // Cleared in memory as the intro begins, before any tap, so a later save already writes false.
    EXPECT_FALSE(Player().showIntro) << "the intro plays once per run";

    tw.Seconds(3.0);
    EXPECT_EQ(Current(), EGamestate::Intro) << "nothing moves before the tap";
    Testing::ExpectNear(Camera().Position(), StartPosition());
    EXPECT_TRUE(Find("IntroBackground"));
    EXPECT_TRUE(Find("RoundLot")) << "the opening view shows the whole row";

    TapObject().GetComponent<Engine::Button>()->Click();
    EXPECT_FALSE(TapObject().ActiveSelf());
    // Fifteen frames of 0.125 s make 1.875 s, short of the 2 s flight; the sixteenth reaches
    // exactly 2.0, as 0.125 adds up without rounding in binary.
    for (int frame = 1; frame < 16; ++frame) {
        tw.Frame(0.125);
        ASSERT_EQ(Current(), EGamestate::Intro) << "after " << frame * 0.125 << " s";
    }
    tw.Frame(0.125);
    EXPECT_EQ(Current(), EGamestate::GarageSelecting);
    Testing::ExpectNear(Camera().Position(), EndPosition());
    ExpectSameTurn(Camera().Rotation(), Euler(30, 45, 0));
    EXPECT_FALSE(Find("IntroBackground"));
    EXPECT_FALSE(Find("RoundLot"));
    EXPECT_TRUE(TutorialShown());
}

std::string Record(bool showIntro, bool showTutorial) {
    return std::string(R"({"_moneyCount":1000,"offer":{"itemID":0,"reset":false},"showIntro":)") +
           (showIntro ? "true" : "false") + R"(,"showTutorial":)" +
           (showTutorial ? "true" : "false") + "}";
}

TEST_F(IntroSystemTest, TheFlagsFollowTheFirstRunAQuitAndTheRoundsAfterIt) {
    // The very first run: nothing stored, no intro, no tutorial.
    StartGame();
    EXPECT_EQ(Current(), EGamestate::GarageSelecting);
    EXPECT_EQ(Stored(), "<none>");
    tw.Frame();
    EXPECT_FALSE(Find("Tutorial1"));

    // Quitting stores both flags set, once.
    tw.World().NotifyQuit();
    EXPECT_EQ(Stored(), Record(true, true));
    Player().offer.reset = true;  // would reach the store with a second save
    tw.World().NotifyQuit();
    EXPECT_EQ(Stored(), Record(true, true)) << "the handler unsubscribed itself";
    EXPECT_EQ(tw.World().ApplicationQuitting().Count(), 0u);

    // The next start plays the intro once and keeps the tutorial.
    StartGame();
    EXPECT_EQ(Current(), EGamestate::Intro);
    EXPECT_TRUE(TutorialShown());
    TapObject().GetComponent<Engine::Button>()->Click();
    tw.Seconds(2.5);
    ASSERT_EQ(Current(), EGamestate::GarageSelecting);
    Get<Engine::Button>("Canvas/GarageSelectingScreen/Content/Pass")->Click();
    // The pass saves the flags as they stand: showIntro fell when the intro played, showTutorial
    // is still set from the quit.
    EXPECT_EQ(
        Stored(),
        R"({"_moneyCount":950,"offer":{"itemID":0,"reset":false},"showIntro":false,"showTutorial":true})");

    // The following rounds of that run skip the intro; the tutorial stays until a result's restart.
    StartGame();
    EXPECT_EQ(Current(), EGamestate::GarageSelecting);
    EXPECT_TRUE(TutorialShown());
    // The first start's handler left when it fired; the second start's never fired and must go
    // with its scene, which leaves the third's alone.
    EXPECT_EQ(tw.World().ApplicationQuitting().Count(), 1u) << "the discarded scenes' systems left";

    // Whatever the flags were, a quit sets both again.
    tw.World().NotifyQuit();
    EXPECT_EQ(Stored(), Record(true, true));
}

}  // namespace
