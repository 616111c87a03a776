/*
 * Runs the Pelorin session client against a local HTTP server and compares exact request paths,
 * log lines and error counts. Settings are written before the scene loads, because loading starts
 * the client and sends the startup ping. Pause and focus changes then start sessions or send
 * further pings carrying the session's length and level. Timestamps come from the manual clock, so
 * tests read UtcSeconds right beside the event and build the expected path from it, while replies
 * are awaited in real time.
 */
#include <gtest/gtest.h>

#include "../AnalyticsFixture.h"
#include "../PingServer.h"
#include "analytics/pelorin/Pelorin.h"
#include "analytics/pelorin/PelorinAnalytics.h"
#include "engine/Http.h"
#include "engine/Platform.h"

using AnalyticsTesting::AnalyticsTest;
using AnalyticsTesting::PingServer;

namespace {

constexpr const char* AppId = "garage-test";

// The path starts with a slash and the server's address ends with one, so tests that join the two
// drop the first character with substr(1).
std::string PingPath(int64_t timestamp, const std::string& length, const std::string& level = "0") {
    return "/event/" + std::string(AppId) + "/" + Engine::Platform::DeviceId() + "/" +
           std::to_string(timestamp) + "/" + length + "/" + level;
}

class PelorinTest : public AnalyticsTest {
protected:
    // Starts the game against the server and waits for the zero-session ping to be answered.
    void StartAndSettle() {
        WriteSettings(server.Url(), AppId);
        LoadGameScene({"PelorinBehaviour"});
        // Waiting for the reply's log line, not just for the request, keeps the startup ping from
        // being taken for the next one in NextPath. A failed ASSERT here leaves only this helper,
        // not the calling test.
        ASSERT_TRUE(FramesUntil([&] { return log.Contains("Pinged pelorin event"); }));
    }
    // The path of the next request the server receives.
    std::string NextPath() {
        const size_t before = server.Count();
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. After a
        // timeout the empty string returned below makes the caller's comparison fail without
        // indexing past the end.
        EXPECT_TRUE(FramesUntil([&] { return server.Count() > before; })) << "no ping arrived";
        const auto paths = server.Paths();
        return paths.size() > before ? paths[before] : "";
    }

    PingServer server;
};

TEST_F(PelorinTest, StartupSendsExactlyOneZeroLengthPing) {
    WriteSettings(server.Url(), AppId);
    const int64_t startedAt = UtcSeconds();
    LoadGameScene({"PelorinBehaviour"});
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("Pinged pelorin event"); }));
    FramesForAWhile();

    ASSERT_EQ(server.Paths(), std::vector<std::string>{PingPath(startedAt, "0", "0")});
    EXPECT_TRUE(
        log.Contains("Sending ping to " + server.Url() + PingPath(startedAt, "0").substr(1)));
    for (const char* step :
         {"Initializing Pelorin", "Pelorin initializing", "Pelorin sending events"})
        EXPECT_EQ(log.Count(step), 1) << step;
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PelorinTest, PingCarriesTheSecondsComponentOfTheSessionLength) {
    StartAndSettle();
    struct Case {
        double seconds;
        const char* length;
    };
    // The length is the seconds part, cut down and not rounded: 135 s is 2 min 15 s and gives 15,
    // 59.9 s gives 59, a full 60 s gives 0, and 3599 s is 59 min 59 s and gives 59.
    for (const Case& c : {Case{135.0, "15"}, Case{59.9, "59"}, Case{60.0, "0"}, Case{0.4, "0"},
                          Case{3599.0, "59"}}) {
        // Resuming starts a new session at the current time. Without it the second case would
        // measure at least 194.9 s from the first resume instead of 59.9 s.
        world.World().NotifyPause(false);
        world.Clock().Advance(c.seconds);
        const int64_t pausedAt = UtcSeconds();
        world.World().NotifyPause(true);
        EXPECT_EQ(NextPath(), PingPath(pausedAt, c.length)) << c.seconds << " s";
    }
}

TEST_F(PelorinTest, PathIsUrlAsStoredFollowedByTheEventElements) {
    // A base address with a folder of its own shows that nothing is inserted or dropped.
    WriteSettings(server.Url() + "stats/", AppId);
    LoadGameScene({"PelorinBehaviour"});
    // The startup ping must have been counted before the pause below, or NextPath could return it
    // instead of the pause's ping.
    ASSERT_TRUE(FramesUntil([&] { return server.Count() == 1; }));

    world.World().NotifyPause(false);
    world.Clock().Advance(135.0);
    const int64_t pausedAt = UtcSeconds();
    world.World().NotifyPause(true);
    const std::string expected = "/stats" + PingPath(pausedAt, "15", "0");
    EXPECT_EQ(NextPath(), expected);
    EXPECT_TRUE(log.Contains("Sending ping to " + server.Url() + expected.substr(1)));
}

TEST_F(PelorinTest, PauseBeforeAnyResumePingsTheNeverStartedSession) {
    StartAndSettle();
    // The never-started session begins at the minimum date, which lies on a whole minute, so
    // its length element is the second within the current UTC minute.
    const double now = Engine::Platform::UtcNow();
    // Moves to 42.5 s past the next whole minute: if the clock stood at 10.2 s within its minute,
    // the advance would be 49.8 + 42.5 = 92.3 s. The half second keeps floating-point error away
    // from the edge of a second.
    world.Clock().Advance(60.0 - std::fmod(now, 60.0) + 42.5);
    const int64_t pausedAt = UtcSeconds();
    ASSERT_EQ(pausedAt % 60, 42);

    world.World().NotifyPause(true);
    EXPECT_EQ(NextPath(), PingPath(pausedAt, "42"));
    // A session that was never started still counts as a session, so the pause takes the normal
    // path and sends a ping.
    EXPECT_FALSE(log.Contains("Pelorin session empty on pause!"));
}

TEST_F(PelorinTest, FocusLossThenPauseSendsTheSameSessionTwice) {
    StartAndSettle();
    // Gaining focus acts as a resume and starts the session measured below.
    world.World().NotifyFocus(true);
    world.Clock().Advance(10.0);
    const int64_t focusLostAt = UtcSeconds();
    world.World().NotifyFocus(false);
    EXPECT_EQ(NextPath(), PingPath(focusLostAt, "10"));

    world.Clock().Advance(3.0);
    const int64_t pausedAt = UtcSeconds();
    world.World().NotifyPause(true);
    // Losing focus sent a ping but did not end or restart the session, so the length runs on from
    // the same start: 10 + 3 = 13.
    EXPECT_EQ(NextPath(), PingPath(pausedAt, "13"));

    for (const char* line : {"OnApplicationFocus True", "OnApplicationFocus False",
                             "PelorinAnalytics -> ApplicationResumed"})
        EXPECT_EQ(log.Count(line), 1) << line;
    EXPECT_EQ(log.Count("OnApplicationPause True"), 2);  // the focus loss counts as a pause
    EXPECT_EQ(log.Count("PelorinAnalytics -> ApplicationPaused"), 2);
}

TEST_F(PelorinTest, LevelIsKeptByTheRunningSessionOnly) {
    StartAndSettle();
    world.World().NotifyPause(false);
    Pelorin::PelorinAnalytics::SetLevel(7);
    // A custom event leaves the ping's path alone; only the level set above shows up in it.
    Pelorin::PelorinAnalytics::CustomEvent("score", "99");
    const int64_t firstPause = UtcSeconds();
    world.World().NotifyPause(true);
    EXPECT_EQ(NextPath(), PingPath(firstPause, "0", "7"));

    // A resumed session starts again at level "0"; the back end's level does not carry over.
    world.World().NotifyPause(false);
    const int64_t secondPause = UtcSeconds();
    world.World().NotifyPause(true);
    EXPECT_EQ(NextPath(), PingPath(secondPause, "0", "0"));
}

TEST_F(PelorinTest, UnansweredPingDoesNotHoldUpFrames) {
    // Holding has to begin before the scene loads, otherwise the startup ping could be answered at
    // once.
    server.Hold();
    WriteSettings(server.Url(), AppId);
    LoadGameScene({"PelorinBehaviour"});
    ASSERT_TRUE(FramesUntil([&] { return server.Count() == 1; }));

    world.Frames(120);
    // Had a frame waited for the reply, the server would have given up holding it by now.
    EXPECT_FALSE(server.GaveUp());
    // The request is still in flight after 120 frames, which shows that they ran while the reply
    // was outstanding.
    EXPECT_EQ(world.World().GetHttp().Running(), 1);
    EXPECT_FALSE(log.Contains("Pinged pelorin event"));

    server.Release();
    EXPECT_TRUE(FramesUntil([&] { return log.Contains("Pinged pelorin event"); }));
}

struct FailureCase {
    const char* name;
    int status;  // 0: nothing listens
    const char* errorFragment;
};

class PelorinFailureTest : public AnalyticsTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PelorinFailureTest, FailedPingIsLoggedOnceAndNotResent) {
    const FailureCase& c = GetParam();
    // The refused case also gets a server, but its address is not used; the count of 0 at the end
    // confirms that nothing reached it.
    PingServer server(c.status == 0 ? 200 : c.status);
    const std::string url = c.status == 0 ? AnalyticsTesting::RefusingUrl() : server.Url();
    WriteSettings(url, AppId);
    const int64_t startedAt = UtcSeconds();
    LoadGameScene({"PelorinBehaviour"});

    ASSERT_TRUE(FramesUntil([&] { return !log.Errors().empty(); }));
    // Gives a retry time to show up as a second error, a second "Sending ping to " line or a
    // second request, all of which are counted below.
    FramesForAWhile();

    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    const std::string prefix =
        "Failed to ping pelorin " + url + PingPath(startedAt, "0").substr(1) + ": ";
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
    EXPECT_GT(errors[0].size(), prefix.size()) << "the HTTP client's error text is missing";
    EXPECT_NE(errors[0].find(c.errorFragment), std::string::npos) << errors[0];
    EXPECT_FALSE(log.Contains("Pinged pelorin event"));
    EXPECT_EQ(log.Count("Sending ping to "), 1);
    EXPECT_EQ(server.Count(), c.status == 0 ? 0u : 1u);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Failures, PelorinFailureTest,
                         ::testing::Values(FailureCase{"Refused", 0, "connect"},
                                           FailureCase{"ServerError", 500, "500"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadSettingsCase {
    const char* name;
    const char* settingsFile;  // nullptr: no file
};

class PelorinBadSettingsTest : public AnalyticsTest,
                               public ::testing::WithParamInterface<BadSettingsCase> {};

TEST_P(PelorinBadSettingsTest, StartsWithoutSessionClientAfterOneError) {
    // A null entry writes nothing, so the scene then loads with no settings file at all.
    if (const char* file = GetParam().settingsFile)
        world.Assets().Write("Resources/Settings.json", file);
    LoadGameScene({"PelorinBehaviour"});
    // With the client disabled, a resume and a pause must neither send a ping nor add a second
    // error, yet the behaviour still receives and logs them.
    world.World().NotifyPause(false);
    world.World().NotifyPause(true);
    world.Frames(3);

    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Pelorin disabled"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"Settings\""), std::string::npos) << errors[0];
    EXPECT_FALSE(log.Contains("Sending ping to "));
    EXPECT_TRUE(log.Contains("OnApplicationPause True"));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PelorinBadSettingsTest,
    ::testing::Values(BadSettingsCase{"Missing", nullptr},
                      BadSettingsCase{
                          "EmptyUrl",
                          R"({"asset": "Settings", "fields": {"AppId": "a", "Url": ""}})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
