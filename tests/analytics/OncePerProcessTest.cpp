/*
 * Loads the game scene, reloads it twice and checks that the analytics components of the first
 * load survive as the same objects, with no second start of any SDK and no second startup ping. A
 * last pause shows that the surviving component still reacts to the application.
 */
#include <gtest/gtest.h>

#include "AnalyticsFixture.h"
#include "PingServer.h"
#include "analytics/GA.h"
#include "analytics/SocialInit.h"
#include "analytics/pelorin/PelorinBehaviour.h"
#include "analytics/sdk/GameAnalyticsSdk.h"
#include "analytics/sdk/SocialSdk.h"

namespace {

using OncePerProcessTest = AnalyticsTesting::AnalyticsTest;

TEST_F(OncePerProcessTest, ReloadedSceneKeepsTheFirstComponentsAndStartsNothingAgain) {
    AnalyticsTesting::PingServer server;
    WriteSettings(server.Url());
    LoadGameScene();
    // Both the ping and the social SDK finish on later frames; waiting for both makes the counts
    // below start from a settled state.
    ASSERT_TRUE(FramesUntil([&] { return server.Count() == 1 && SocialSdk::IsInitialized(); }));
    // These pointers serve only for the identity checks after the reloads.
    auto* pelorin = Pelorin::PelorinBehaviour::Instance();
    auto* ga = GA::instance.Get();
    auto* social = SocialInit::instance.Get();

    for (int reload = 0; reload < 2; ++reload) {
        world.World().LoadScene(0);
        world.Frames(2);
    }
    // A wrongly repeated ping would travel over a real socket, so it needs real time to be
    // counted.
    FramesForAWhile();

    EXPECT_EQ(server.Count(), 1u);
    EXPECT_EQ(log.Count("Initializing Pelorin"), 1);
    EXPECT_EQ(GameAnalyticsSdk::InitializeCount(), 1);
    EXPECT_EQ(SocialSdk::InitCount(), 1);
    EXPECT_EQ(SocialSdk::ActivationCount(), 1);
    EXPECT_EQ(Pelorin::PelorinBehaviour::Instance(), pelorin);
    EXPECT_EQ(GA::instance.Get(), ga);
    EXPECT_EQ(SocialInit::instance.Get(), social);
    // The survivor plus nothing: each reloaded copy removed its own object.
    int analyticsObjects = 0;
    for (const auto& root : world.World().Roots())
        if (root->Name() == "Analytics" && root->IsAlive()) ++analyticsObjects;
    EXPECT_EQ(analyticsObjects, 1);

    // The survivor still follows the application: one more session goes out.
    world.World().NotifyPause(true);
    EXPECT_TRUE(FramesUntil([&] { return server.Count() == 2; }));
}

}  // namespace
