/*
 * Drives the level start, win and loss calls of GA and checks their effect twice: in the captured
 * log and in the events file, which holds one JSON object per line. Tests that expect events load
 * a scene with GA first, because that load initializes the SDK; one test skips it to show the
 * refusal. The file's path follows the platform's data folder, so the test that moves the folder
 * also puts it back. The last suite needs no scene and compares the line builder with the JSON
 * library's own output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "AnalyticsFixture.h"
#include "analytics/GA.h"
#include "analytics/sdk/GameAnalyticsSdk.h"
#include "engine/Platform.h"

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

    // A win is recorded as Complete and a loss as Fail. The passed round has no end call, so three
    // starts and two ends give five lines.
    const std::vector<std::pair<std::string, std::string>> expected = {{"Start", "Small(Clone)"},
                                                                       {"Complete", "Small(Clone)"},
                                                                       {"Start", "Big(Clone)"},
                                                                       {"Fail", "Big(Clone)"},
                                                                       {"Start", "Small(Clone)"}};
    // No frame runs between the calls and this read, so an event must already be in the file when
    // its call returns.
    std::ifstream file(GameAnalyticsSdk::EventsFile());
    std::vector<std::pair<std::string, std::string>> recorded;
    for (std::string line; std::getline(file, line);) {
        const auto event = nlohmann::json::parse(line);
        recorded.emplace_back(event.at("status"), event.at("progression01"));
    }
    EXPECT_EQ(recorded, expected);
    for (const auto& [status, name] : expected)
        EXPECT_TRUE(log.Contains("Game analytics progression " + status + " " + name)) << status;
}

TEST_F(GATest, EventBeforeInitializationIsRefused) {
    GA::LevelStart("Small(Clone)");
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(GameAnalyticsSdk::EventsFile()));
}

// The events file's name is kept between events: a new data folder must still get the next one,
// and a file that cannot be written is reported, not passed over.
TEST_F(GATest, EventsFollowTheDataFolderAndAFailedAppendIsReported) {
    LoadGameScene({"GA"});
    const std::filesystem::path first = Engine::Platform::DataDir();
    GA::LevelStart("Small(Clone)");
    const std::filesystem::path second = first / "other";
    Engine::Platform::SetDataDir(second);
    GA::LevelStart("Big(Clone)");
    EXPECT_EQ(GameAnalyticsSdk::EventsFile(), second / "game-analytics-events.jsonl");
    const auto lines = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        std::vector<std::string> names;
        for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line).at("progression01"));
        return names;
    };
    EXPECT_EQ(lines(first / "game-analytics-events.jsonl"), std::vector<std::string>{"Small(Clone)"});
    // The test does not create the folder "other" itself; it has to exist by the time the event is
    // written.
    EXPECT_EQ(lines(second / "game-analytics-events.jsonl"), std::vector<std::string>{"Big(Clone)"});

    std::filesystem::remove(GameAnalyticsSdk::EventsFile());
    // A directory under the file's name makes opening it for append fail. The regular file has to
    // be removed first, or the directory could not be created.
    std::filesystem::create_directory(GameAnalyticsSdk::EventsFile());  // where the file should be
    GA::LevelEndWin("Big(Clone)");
    EXPECT_TRUE(log.Contains("Game analytics could not append to"));
    Engine::Platform::SetDataDir(first);
}

// Plain names are written without the document; every line must still be the document's text.
TEST(GameAnalyticsLine, EveryNameGivesTheDocumentsText) {
    using GameAnalyticsSdk::EProgressionStatus;
    // Quotes, backslashes and control characters need escaping, while the UTF-8 bytes, \x7f and
    // the other punctuation pass through dump() unchanged.
    const std::string names[] = {"Small(Clone)", "", "say \"hi\"", "back\\slash", "tab\there", "new\nline",
                                 "\x01", "caf\xc3\xa9", "del\x7f", "~ !#$%&'*+,-./:;<=>?@[]^_`{|}"};
    for (const auto status : {EProgressionStatus::Start, EProgressionStatus::Complete, EProgressionStatus::Fail})
        for (const std::string& name : names)
            for (const int64_t utc : {int64_t{0}, int64_t{1700000000}, int64_t{-5}, INT64_MAX, INT64_MIN}) {
                // The ordered type keeps insertion order; plain nlohmann::json would sort
                // progression01 before status and the texts would differ.
                nlohmann::ordered_json line;
                line["status"] = GameAnalyticsSdk::StatusName(status);
                line["progression01"] = name;
                line["utc"] = utc;
                EXPECT_EQ(GameAnalyticsSdk::EventLine(status, name, utc), line.dump()) << name << " " << utc;
            }
}

}  // namespace
