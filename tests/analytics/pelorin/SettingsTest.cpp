/*
 * Reads the shipped assets through Pelorin::Settings::Get() and checks the values a client would
 * start with.
 */
#include <gtest/gtest.h>

#include "analytics/AnalyticsTypes.h"
#include "analytics/pelorin/Settings.h"
#include "support/TestWorld.h"

namespace {

TEST(Settings, ShippedAssetPointsTheClientAtALocalEndpoint) {
    RegisterAnalyticsTypes();
    Testing::TestWorld world(GA_SOURCE_ASSETS);
    Engine::Log::LogCapture log;

    const auto settings = Pelorin::Settings::Get();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(settings->Url.rfind("http://127.0.0.1:", 0), 0u) << settings->Url;
    // PelorinSender puts "event/" straight after this address, so the slash has to be there
    // already.
    EXPECT_EQ(settings->Url.back(), '/');
    EXPECT_FALSE(settings->AppId.empty());
    EXPECT_EQ(settings->Versions.Engine.recommended, "0.1.0");
}

}  // namespace
