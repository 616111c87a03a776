/*
 * Checks that level calls on GA end up both in the log and in the SDK's events file, and that a
 * call made before the SDK is initialized leaves one error and no file. The first test loads a
 * scene with the GA component to initialize the SDK; the second loads none.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "AnalyticsFixture.h"
#include "analytics/GA.h"
#include "analytics/sdk/GameAnalyticsSdk.h"

namespace {

using GATest = AnalyticsTesting::AnalyticsTest;

TEST_F(GATest, ProgressionEventsReachTheLogAndTheEventsFile) {
    LoadGameScene({"GA"});
    ASSERT_TRUE(GA::instance);
    ASSERT_TRUE(GameAnalyticsSdk::IsInitialized());

    // Three rounds: a profit, a loss and a pass.
    GA::LevelStart("Small(Clone)");
    GA::LevelEndWin("Small(Clone)");
    GA::LevelStart("Big(Clone)");
    GA::LevelEndLose("Big(Clone)");
    GA::LevelStart("Small(Clone)");

    // Each pair is a status and a level name. The "(Clone)" suffix is expected to pass through
    // unchanged.
    const std::vector<std::pair<std::string, std::string>> expected = {{"Start", "Small(Clone)"},
                                                                       {"Complete", "Small(Clone)"},
                                                                       {"Start", "Big(Clone)"},
                                                                       {"Fail", "Big(Clone)"},
                                                                       {"Start", "Small(Clone)"}};
    // The file is read while the SDK is still running, so each event has to be on disk once its
    // call returns. It holds one JSON object per line.
    std::ifstream file(GameAnalyticsSdk::EventsFile());
    std::vector<std::pair<std::string, std::string>> recorded;
    for (std::string line; std::getline(file, line);) {
        const auto event = nlohmann::json::parse(line);
        recorded.emplace_back(event.at("status"), event.at("progression01"));
    }
    // Comparing whole lists also catches extra, missing or reordered events.
    EXPECT_EQ(recorded, expected);
    for (const auto& [status, name] : expected)
        EXPECT_TRUE(log.Contains("Game analytics progression " + status + " " + name)) << status;
}

TEST_F(GATest, EventBeforeInitializationIsRefused) {
    GA::LevelStart("Small(Clone)");
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(GameAnalyticsSdk::EventsFile()));
}

}  // namespace
