/*
 * Checks how SocialInit starts the social SDK and what the SDK's hidden state does to game time.
 * The start finishes on a frame after the scene load, a failed start is reported once even across
 * a reload, and hiding the game freezes waits that run on game time.
 */
#include <gtest/gtest.h>

#include "AnalyticsFixture.h"
#include "analytics/SocialInit.h"
#include "analytics/sdk/SocialSdk.h"
#include "engine/Routine.h"

namespace {

using SocialInitTest = AnalyticsTesting::AnalyticsTest;

TEST_F(SocialInitTest, StartCompletesOnALaterFrameAndReportsActivation) {
    LoadGameScene({"SocialInit"});
    // Right after the load the start is still pending; the single frame below completes it.
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::ActivationCount(), 0);

    world.Frame();
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::ActivationCount(), 1);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SocialInitTest, FailedStartIsLoggedOnceAndNotRetried) {
    SocialSdk::SetInitFails(true);
    LoadGameScene({"SocialInit"});
    world.Frames(3);
    // The reload brings in a fresh SocialInit, which must not try the failed start again.
    world.World().LoadScene(0);
    world.Frames(3);

    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Failed to initialize the social SDK"});
    EXPECT_EQ(SocialSdk::InitCount(), 1);
    EXPECT_EQ(SocialSdk::ActivationCount(), 0);
}

// Stands for a pending turn paced by game time, like the bots' wait in the auction.
class Turn final : public Engine::Component {
public:
    bool done = false;
    void Start() override { StartRoutine(Wait()); }

private:
    Engine::Routine Wait() {
        co_await Engine::WaitSeconds(0.5);
        done = true;
    }
};

TEST_F(SocialInitTest, GameTimeStandsStillWhileTheGameIsHidden) {
    LoadGameScene({"SocialInit"});
    world.Frame();
    auto* turn = world.World().CreateObject("Turn")->AddComponent<Turn>();
    // Lets the new component start its 0.5 s wait before the game is hidden.
    world.Frame();

    SocialSdk::SetGameShown(false);
    const double hiddenAt = world.World().GetTime().GameTime();
    // Four times the length of the wait, so the turn would be done if game time still ran.
    world.Seconds(2.0);
    EXPECT_EQ(world.World().GetTime().GameTime(), hiddenAt);
    EXPECT_FALSE(turn->done);

    SocialSdk::SetGameShown(true);
    // Longer than the whole wait, so it ends however much of it was left.
    world.Seconds(1.0);
    EXPECT_GT(world.World().GetTime().GameTime(), hiddenAt);
    EXPECT_TRUE(turn->done);
}

}  // namespace
