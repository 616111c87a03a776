/*
 * Checks that a play session survives being recorded, parsed and replayed. The first tests stay in
 * process: a recorder is driven by hand and its file loaded back, then broken texts go through the
 * parser and their messages are checked. The later ones start the program through RunProgram in a
 * temporary folder, record a session or write one by hand, run it with --replay, and look at exit
 * codes, output, saved data and the record itself. RecordedRound holds the folder that both runs
 * share, so Record has to run before ExpectTheReplayMatches can find round.jsonl.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramRunner.h"
#include "app/Session.h"
#include "engine/PreferenceStore.h"
#include "support/TestWorld.h"

namespace {

using EKind = App::SessionEvent::EKind;
using Testing::Outcome;

// Swaps the first occurrence of from. When from is absent, find gives npos and
// std::string::replace throws std::out_of_range, so a case whose target text has gone from kHeader
// fails instead of parsing an unaltered header.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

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
    start.inputs = {{"Scenes/Game.json", "00000000000000ff"}, {"Resources/Settings.json", "0123456789abcdef"}};
    {
        // The recorder lives in a block of its own, so it is gone before LoadSession opens the
        // file. An event is stamped with the number of Frame calls completed before it: what
        // happens after the first call carries frame 1.
        App::SessionRecorder recorder(file, start, world.World());
        ASSERT_TRUE(recorder.Ok()) << recorder.Error();
        // The same size as in the start values, so no Screen event is expected for it; the 600 by
        // 1000 set later does give one.
        world.World().GetScreen().SetSize(540, 960);
        world.Clock().Advance(1.0 / 60.0);
        recorder.Frame(1.0 /
                       60.0);  // the first delta, on a clock that went on by it: nothing to write
        // One tap is expected as two Pointer events: the first has flag set, and the position is
        // checked on the second.
        world.World().GetInput().FeedTap({10, 20});
        world.World().NotifyFocus(false);
        world.Clock().Advance(0.02);
        recorder.Frame(0.02);  // a slower frame
        recorder.Click("Canvas/Bid");
        world.World().GetScreen().SetSize(600, 1000);
        recorder.Frame(0.02);  // same delta, but the clock has not gone on by it
        recorder.Dump("");
        // The quit has to come before Finish: it is expected as an event of frame 3, and the
        // parser refuses a line after the closing "end".
        world.World().NotifyQuit();
        recorder.Finish();
    }
    const App::Session session = App::LoadSession(file);
    ASSERT_TRUE(session.Ok()) << session.error;
    EXPECT_EQ(session.start.seed, 9u);
    EXPECT_EQ(session.start.savedRecord, start.savedRecord);
    EXPECT_EQ(session.start.inputs, start.inputs);
    EXPECT_EQ(session.frames, 3);
    // A Time event carries the count from before its own Frame call, so it closes the group of
    // that frame. The second call brings a new delta, 0.02 after 1/60; the third repeats 0.02 but
    // the clock stood still, so both need an entry. The first call needs none, which is why no
    // event has frame 0.
    struct Expected {
        int frame;
        EKind kind;
    } expected[] = {{1, EKind::Pointer}, {1, EKind::Pointer}, {1, EKind::Focus},
                    {1, EKind::Time},    {2, EKind::Click},   {2, EKind::Screen},
                    {2, EKind::Time},    {3, EKind::Dump},    {3, EKind::Quit}};
    // This check is fatal because the loop and the checks after it read events by index.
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
    // Each text is paired with a part of the message it must give, line number included. Cut to 32
    // bits, 4294967301 (2^32 + 5) would turn into frame 5 and 4294967297 (2^32 + 1) into a width
    // of 1, while 2147483648 is one past the largest signed value. 1e39 is beyond the largest
    // float, about 3.4e38.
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
        // Numbers past what the replay holds would wrap into other frames and sizes.
        {header + "\n{\"end\":2147483648}\n", "s.jsonl:2: malformed \"end\" line"},
        {header + "\n{\"end\":4294967301}\n", "s.jsonl:2: malformed \"end\" line"},
        {header + "\n{\"end\":-1}\n", "s.jsonl:2: malformed \"end\" line"},
        {Replace(header, "[1080,1920]", "[4294967297,4294967297]"),
         "s.jsonl:1: the header's screen size is not two whole numbers from 1 to 65536"},
        {Replace(header, "[1080,1920]", "[1080,70000]"),
         "s.jsonl:1: the header's screen size is not two whole numbers from 1 to 65536"},
        {Replace(header, "[1080,1920]", "[1080.5,1920]"),
         "s.jsonl:1: the header's screen size is not two whole numbers from 1 to 65536"},
        {Replace(header, "\"savedRecord\":null", "\"savedRecord\":null,\"inputs\":{\"Scenes/Game.json\":7}"),
         "s.jsonl:1: the header's inputs are not an object of file digests"},
        {header + "\n{\"frame\":3,\"press\":[1e39,2]}\n", "s.jsonl:2: malformed \"press\" event"},
        {header + "\n{\"frame\":3,\"move\":[1,-1e39]}\n", "s.jsonl:2: malformed \"move\" event"},
    };
    for (const auto& c : cases) {
        const App::Session session = App::ParseSession(c.text, "s.jsonl");
        // A substring search, so a case may give just the start of a long message, as the one with
        // a UTC start of -1 does by leaving out the year.
        EXPECT_NE(session.error.find(c.message), std::string::npos)
            << "wanted: " << c.message << "\ngot: " << session.error;
    }
    // The largest of each still reads.
    const App::Session largest = App::ParseSession(
        Replace(header, "[1080,1920]", "[65536,65536]") + "\n{\"frame\":0,\"press\":[3e38,0]}\n{\"end\":2147483647}\n",
        "s.jsonl");
    // 2147483647 is one less than the smallest "end" refused above for its size, and 65536 is
    // itself an allowed screen side. The press at 3e38 still fits a float.
    ASSERT_TRUE(largest.Ok()) << largest.error;
    EXPECT_EQ(largest.frames, 2147483647);
    EXPECT_EQ(largest.start.screenHeight, 65536);
    // A record cut short by a crash still plays what it holds.
    const App::Session cut =
        App::ParseSession(header + "\n{\"frame\":5,\"focus\":true}\n", "s.jsonl");
    EXPECT_TRUE(cut.Ok()) << cut.error;
    // The closing "end" line is what gives frames its value; without one the record loads, but
    // frames tests false.
    EXPECT_FALSE(cut.frames);
}

// A round of the shipped game, recorded; its replay (recorded in turn) from the same start must
// print the same dumps, save the same player record and write the same record.
struct RecordedRound {
    Testing::TempDir dir;
    // Reads the player record from the preference file of the named data folder. A missing key
    // gives the empty string, so two runs that saved nothing would compare equal; that is why
    // ExpectTheReplayMatches also checks that the recorded save is not empty.
    std::string Saved(const char* data) const {
        return Engine::PreferenceStore(Engine::PrefsFileIn(dir.Path() / data)).GetString("saveKey", "");
    }
    // Compares the printed dumps, the saved player record and the text of the two session records.
    // A failed ASSERT returns from this method alone, and the calling test goes on with its next
    // statement.
    void ExpectTheReplayMatches(const Outcome& recorded) {
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        // Two rounds that stalled at the same point would also match each other, so the log has to
        // show that this one got to its result.
        ASSERT_NE(recorded.err.find("State changed to Result!"), std::string::npos) << recorded.err;
        // No seed or script is passed, since both the start and the input come from the record.
        // The separate data folder keeps the replay's save apart from the recorded one, so that
        // the two can be compared.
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
    // Plays one scripted round and leaves round.jsonl and the data folder in dir for the replay.
    // The headless test passes its mode in modeArgs and no launcher; the windowed test does the
    // reverse. The taps and waits belong to this seed and to the screen layout, so a change to
    // either may call for a new script.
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

// The replayed record is the bug report; the replay's own record differs from it as soon as the
// replay goes its own way. Another name for the same file is the same file.
TEST(SessionReplay, RecordingOverTheReplayedFileIsRefusedAndLeavesItAlone) {
    Testing::TempDir dir;
    const std::string record = std::string(kHeader) + "\n{\"frame\":1,\"focus\":false}\n{\"end\":3}\n";
    const auto file = dir.Write("bug.jsonl", record);
    // The hard link is a second name for the same file with nothing in its path to show it, and
    // the symlink resolves to it, so comparing path strings would miss both.
    std::filesystem::create_hard_link(file, dir.Path() / "hard.jsonl");
    std::filesystem::create_symlink(file, dir.Path() / "soft.jsonl");
    for (const std::string name : {"bug.jsonl", "./bug.jsonl", "hard.jsonl", "soft.jsonl"}) {
        SCOPED_TRACE(name);
        const Outcome outcome =
            Testing::RunProgram(dir, {"--replay", file.string(), "--record", (dir.Path() / name).string()});
        EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
        // The whole error text is compared, so nothing else may be printed with the refusal, and
        // the path must appear as it was given, not resolved.
        EXPECT_EQ(outcome.err, "garage-auction: --record names the record being replayed, " +
                                   (dir.Path() / name).string() + "; recording would overwrite it\n");
        // The exit code alone would not show whether the file had been emptied before the refusal,
        // so its text is read back after each attempt.
        EXPECT_EQ(Testing::ReadFile(file), record);
    }
    // A new name beside the record is accepted, which shows that the refusals come from the shared
    // file and not from using --replay and --record together.
    const Outcome other =
        Testing::RunProgram(dir, {"--replay", file.string(), "--record", (dir.Path() / "again.jsonl").string()});
    EXPECT_EQ(other.exitCode, 0) << other.err;
}

// A record notes what it was made from; a replay on other scene or templates plays on (it may
// be what the designer wants to try) but says so first, naming the files.
TEST(SessionReplay, AReplayOnChangedAssetsSaysWhichFilesDiffer) {
    Testing::TempDir dir;
    // Later edits give one file for each kind of difference: Cost.json changes, Old.json goes and
    // New.json appears. The script is there as a file the comparison must pass over.
    dir.Write("assets/Scenes/Small.json", R"({"objects": [{"name": "Probe"}]})");
    dir.Write("assets/Resources/Cost.json", R"({"template": {"name": "Cost"}})");
    dir.Write("assets/Resources/Old.json", R"({"template": {"name": "Old"}})");
    dir.Write("assets/Scripts/unrelated.txt", "quit\n");
    const std::string assets = (dir.Path() / "assets").string(), record = (dir.Path() / "s.jsonl").string();
    const Outcome recorded = Testing::RunProgram(
        dir, {"--headless", "--frames", "3", "--assets", assets, "--scene", "Scenes/Small.json", "--data-dir",
              (dir.Path() / "data").string(), "--record", record});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // Replays the same record against the folder as it stands at the moment of the call, so the
    // two calls differ by the edits made between them.
    auto replay = [&] { return Testing::RunProgram(dir, {"--replay", record, "--assets", assets}); };
    const Outcome same = replay();
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.err.find("warning"), std::string::npos) << same.err;

    dir.Write("assets/Scripts/unrelated.txt", "wait 1\n");  // nothing a replay loads
    dir.Write("assets/Resources/Cost.json", R"({"template": {"name": "Cost", "active": false}})");
    dir.Write("assets/Resources/New.json", R"({"template": {"name": "New"}})");
    std::filesystem::remove(dir.Path() / "assets/Resources/Old.json");
    const Outcome changed = replay();
    EXPECT_EQ(changed.exitCode, 0) << changed.err;
    // Searching backwards from position 0 can match at the very start alone, so the warning must
    // be the first text printed. The changed script must not be in the list.
    EXPECT_EQ(changed.err.rfind("garage-auction: warning: the record was made from other assets (Resources/Cost.json "
                                "differs, Resources/New.json is new, Resources/Old.json is gone); the replay may go "
                                "its own way\n",
                                0),
              0u)
        << changed.err;
}

TEST(SessionReplay, AHeadlessRoundReplaysToTheSameDumpsSaveAndRecord) {
    RecordedRound round;
    round.ExpectTheReplayMatches(round.Record({"--headless"}));
}

TEST(SessionReplay, AWindowedRoundReplaysHeadlessToTheSameDumpsSaveAndRecord) {
#if !defined(GA_HAS_RENDER)
    GTEST_SKIP() << "this build has no game window";
#else
    // The shell's command -v exits with a non-zero code when xvfb-run is not installed, and the
    // test is then skipped, not failed.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
    RecordedRound round;
    // With no mode argument the recording runs in the window, on a virtual display and with SDL's
    // dummy audio driver. The replay is started without this launcher.
    const Outcome recorded =
        round.Record({}, "SDL_AUDIODRIVER=dummy xvfb-run -a -n 160 -s '-screen 0 1280x1024x24' ");
    round.ExpectTheReplayMatches(recorded);
    // The window's frames took their own times, and the record kept each.
    EXPECT_NE(Testing::ReadFile(round.dir.Path() / "round.jsonl").find("\"delta\""),
              std::string::npos);
#endif
}

}  // namespace
