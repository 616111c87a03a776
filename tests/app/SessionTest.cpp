#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ProgramRunner.h"
#include "app/Session.h"
#include "engine/PreferenceStore.h"
#include "support/TestWorld.h"

namespace {

using EKind = App::SessionEvent::EKind;
using Testing::Outcome;

constexpr const char* kHeader =
    R"({"format":"garage-auction session","version":1,"seed":5,"scene":"Scenes/Game.json","utcStart":1.5,)"
    R"("clock":0.0,"screen":[1080,1920],"frameDelta":0.016666666666666666,"savedRecord":null})";

TEST(SessionFile, ReadsBackWhatTheRecorderWrote) {
    Testing::TestWorld world;
    const auto file = world.Assets().Path() / "session.jsonl";
    App::SessionStart start;
    start.seed = 9;
    start.scene = "Scenes/Game.json";
    start.screenWidth = 540;
    start.screenHeight = 960;
    start.savedRecord = R"({"_moneyCount":7})";
    {
        App::SessionRecorder recorder(file, start, world.World());
        ASSERT_TRUE(recorder.Ok()) << recorder.Error();
        world.World().GetScreen().SetSize(540, 960);
        world.Clock().Advance(1.0 / 60.0);
        recorder.Frame(1.0 /
                       60.0);  // the first delta, on a clock that went on by it: nothing to write
        world.World().GetInput().FeedPointer(true, {10, 20});
        world.World().GetInput().FeedPointer(false, {10, 20});
        world.World().NotifyFocus(false);
        world.Clock().Advance(0.02);
        recorder.Frame(0.02);  // a slower frame
        recorder.Click("Canvas/Bid");
        world.World().GetScreen().SetSize(600, 1000);
        recorder.Frame(0.02);  // same delta, but the clock has not gone on by it
        recorder.Dump("");
        world.World().NotifyQuit();
        recorder.Finish();
    }
    const App::Session session = App::LoadSession(file);
    ASSERT_TRUE(session.Ok()) << session.error;
    EXPECT_EQ(session.start.seed, 9u);
    EXPECT_EQ(session.start.savedRecord, start.savedRecord);
    EXPECT_EQ(session.frames, 3);
    struct Expected {
        int frame;
        EKind kind;
    } expected[] = {{1, EKind::Pointer}, {1, EKind::Pointer}, {1, EKind::Focus},
                    {1, EKind::Time},    {2, EKind::Click},   {2, EKind::Screen},
                    {2, EKind::Time},    {3, EKind::Dump},    {3, EKind::Quit}};
    ASSERT_EQ(session.events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(session.events[i].frame, expected[i].frame) << i;
        EXPECT_EQ(session.events[i].kind, expected[i].kind) << i;
    }
    EXPECT_TRUE(session.events[0].flag);
    EXPECT_EQ(session.events[1].position, glm::vec2(10, 20));
    EXPECT_DOUBLE_EQ(session.events[3].delta, 0.02);
    EXPECT_EQ(session.events[4].path, "Canvas/Bid");
    EXPECT_EQ(session.events[5].width, 600);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

TEST(SessionFile, RefusesACorruptOrForeignRecordNamingTheLine) {
    const std::string header = kHeader;
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "s.jsonl:1: empty: not a garage-auction session record"},
        {"{\"objects\": []}\n", "s.jsonl:1: not a garage-auction session record"},
        {header.substr(0, 40) + "\n", "s.jsonl:1: not a JSON object: the record is corrupt"},
        {R"({"format":"garage-auction session","version":2})",
         "s.jsonl:1: record version 2; this program reads version 1"},
        {R"({"format":"garage-auction session","version":1,"seed":5})",
         "s.jsonl:1: the header is incomplete"},
        {Replaced(header, "\"utcStart\":1.5", "\"utcStart\":1e12"),
         "s.jsonl:1: the header's UTC start is outside 0..253402300799 s (the end of year 9999)"},
        {Replaced(header, "\"utcStart\":1.5", "\"utcStart\":-1"),
         "s.jsonl:1: the header's UTC start is outside 0..253402300799 s"},
        {header + "\n{\"frame\":3,\"zap\":true}\n", "s.jsonl:2: unknown event \"zap\""},
        {header + "\n{\"press\":[1,2]}\n", "s.jsonl:2: an event needs \"frame\""},
        {header + "\n{\"frame\":3,\"press\":[1]}\n", "s.jsonl:2: malformed \"press\" event"},
        {header + "\n{\"frame\":3,\"delta\":0.5}\n", "s.jsonl:2: malformed \"delta\" event"},
        {header + "\n{\"frame\":3,\"screen\":[0,10]}\n", "s.jsonl:2: malformed \"screen\" event"},
        {header + "\n{\"frame\":5,\"focus\":true}\n{\"frame\":4,\"focus\":false}\n",
         "s.jsonl:3: frame 4 comes after frame 5"},
        {header + "\n{\"frame\":5,\"quit\":true}\n{\"end\":4}\n",
         "s.jsonl:3: the session ends before its last event"},
        {header + "\n{\"end\":4}\n{\"frame\":5,\"quit\":true}\n",
         "s.jsonl:3: a line after the closing \"end\""},
    };
    for (const auto& c : cases) {
        const App::Session session = App::ParseSession(c.text, "s.jsonl");
        EXPECT_NE(session.error.find(c.message), std::string::npos)
            << "wanted: " << c.message << "\ngot: " << session.error;
    }
    // A record cut short by a crash still plays what it holds.
    const App::Session cut =
        App::ParseSession(header + "\n{\"frame\":5,\"focus\":true}\n", "s.jsonl");
    EXPECT_TRUE(cut.Ok()) << cut.error;
    EXPECT_FALSE(cut.frames);
}

// A round of the shipped game, recorded; its replay (recorded in turn) from the same start must
// print the same dumps, save the same player record and write the same record.
struct RecordedRound {
    Testing::TempDir dir;
    std::string Saved(const char* data) const {
        return Engine::PreferenceStore(dir.Path() / data / "prefs.sqlite").GetString("saveKey", "");
    }
    void ExpectTheReplayMatches(const Outcome& recorded) {
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        ASSERT_NE(recorded.err.find("State changed to Result!"), std::string::npos) << recorded.err;
        const Outcome replayed =
            Testing::RunProgram(dir, {"--replay", (dir.Path() / "round.jsonl").string(),
                                      "--data-dir", (dir.Path() / "replay").string(), "--record",
                                      (dir.Path() / "again.jsonl").string()});
        ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_NE(recorded.out.find("\"text\":\"PROFIT!\""), std::string::npos) << recorded.out;
        EXPECT_EQ(replayed.out, recorded.out);
        EXPECT_EQ(Saved("replay"), Saved("data"));
        EXPECT_NE(Saved("data"), "");
        EXPECT_EQ(Testing::ReadFile(dir.Path() / "again.jsonl"),
                  Testing::ReadFile(dir.Path() / "round.jsonl"));
    }
    Outcome Record(const std::vector<std::string>& modeArgs, const std::string& launcher = "") {
        // Seed 5: the suburban garage; after the player's raise no bot raises again.
        const auto script = dir.Write("round.txt", R"(wait 1.0
tap 540 1500
wait 2.3
tap 540 1520
wait 3.6
tap-at SuburbanGarage(Clone)/Items/Safe
wait 0.3
tap-at SuburbanGarage(Clone)/Items/Television
wait 0.3
tap-at SuburbanGarage(Clone)/Items/Toolbox
wait 2.5
dump
dump Canvas/Money/Amount
dump Canvas/Result/Content/Headline
dump SuburbanGarage(Clone)
dump States/Result/Result System
quit
)");
        std::vector<std::string> args = modeArgs;
        for (const std::string& a :
             {std::string("--seed"), std::string("5"), std::string("--data-dir"),
              (dir.Path() / "data").string(), std::string("--script"), script.string(),
              std::string("--record"), (dir.Path() / "round.jsonl").string()})
            args.push_back(a);
        return Testing::RunProgram(dir, args, launcher);
    }
};

TEST(SessionReplay, AHeadlessRoundReplaysToTheSameDumpsSaveAndRecord) {
    RecordedRound round;
    round.ExpectTheReplayMatches(round.Record({"--headless"}));
}

TEST(SessionReplay, AWindowedRoundReplaysHeadlessToTheSameDumpsSaveAndRecord) {
#if !defined(GA_HAS_RENDER)
    GTEST_SKIP() << "this build has no game window";
#else
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
    RecordedRound round;
    const Outcome recorded =
        round.Record({}, "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' ");
    round.ExpectTheReplayMatches(recorded);
    // The window's frames took their own times, and the record kept each.
    EXPECT_NE(Testing::ReadFile(round.dir.Path() / "round.jsonl").find("\"delta\""),
              std::string::npos);
#endif
}

}  // namespace
