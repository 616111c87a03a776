#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "support/TestWorld.h"

namespace AnalyticsTesting {

inline constexpr double UtcBase = 1'798'020'000.0;  // 2026-12-23 10:00:00 UTC, a whole minute

// A fresh process as far as analytics can tell: statics reset, UTC = UtcBase + manual clock,
// data folder inside the test's temporary assets.
class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest();
    ~AnalyticsTest() override;

    void WriteSettings(const std::string& url, const std::string& appId = "garage-test");
    // Loads a first scene holding one object "Analytics" with these components.
    void LoadGameScene(std::initializer_list<const char*> components = {"PelorinBehaviour", "GA",
                                                                        "SocialInit"});
    // Runs frames until `done` holds, sleeping briefly between them, for at most 5 s of real
    // time: the wait is for a real socket, the game's clock stays manual.
    bool FramesUntil(const std::function<bool()>& done);
    // Keeps frames running for a little real time, so that a stray resend would arrive.
    void FramesForAWhile();
    int64_t UtcSeconds() const;

    Testing::TestWorld world;
    Engine::Log::LogCapture log;
};

}  // namespace AnalyticsTesting
