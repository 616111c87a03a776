/*
 * Runs App::RunHeadlessLoop over a fresh test world and checks what comes back: the error, the
 * frame count, the loop time and the lines a script dumped. A script reaches the loop as a runner
 * that the test owns and lends through a pointer in the settings, so the runner must outlive the
 * call. Click listeners and a quit-counting component sit in the world itself, which shows that
 * the run reached the scene. The last test checks the simulated wall clock alone, without a loop.
 */
#include "app/HeadlessLoop.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"
#include "app/Script.h"
#include "app/Types.h"
#include "engine/Platform.h"
#include "engine/Registry.h"
#include "engine/Ui.h"

namespace {

// Play is 200 by 200 about its parent's centre, since both anchors are 0.5 and the offsets run
// from -100 to 100. On a 1080 by 1920 canvas it spans 440 to 640 across and 860 to 1060 in height,
// so a tap at 540 960 hits it and one at 20 20 misses.
constexpr const char* kSmallScene = R"({"objects": [
  {"name": "Crate", "position": [1, 2, 3],
   "components": [{"type": "MeshRenderer", "fields": {"color": [0.5, 0.25, 1, 1]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "UiRect", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                    "offsetMin": [-100, -100], "offsetMax": [100, 100]}},
      {"type": "Image"},
      {"type": "Button"}]}]}
]})";

class QuitCounter : public Engine::Component {
public:
    int quits = 0;
    void OnApplicationQuit() override { ++quits; }
};

// A parse failure is recorded but doesn't end the test, so the caller still gets the script back.
// The name given here is the one that runtime errors start with.
App::Script Parse(const std::string& text) {
    App::Script script = App::ParseScript(text, "run.txt");
    EXPECT_TRUE(script.Ok()) << script.error;
    return script;
}

TEST(HeadlessLoop, RunsASceneThroughAScript) {
    App::RegisterAllTypes();
    Testing::TestWorld test;
    Engine::World& world = test.World();
    ASSERT_TRUE(world.LoadSceneFile(test.Assets().Write("Scenes/Small.json", kSmallScene)));
    int clicks = 0;
    world.Find("Canvas/Play")->GetComponent<Engine::Button>()->AddListener([&] { ++clicks; });

    std::ostringstream out;
    App::ScriptRunner runner(Parse("frames 2\n"
                                   "tap 540 960\n"  // the button's centre
                                   "tap 20 20\n"  // empty screen
                                   "press Canvas/Play\n"
                                   "dump Crate\n"
                                   "dump\n"),
                             {&out, nullptr});
    App::HeadlessSettings settings;
    settings.script = &runner;
    App::LoopResult result = App::RunHeadlessLoop(test.Driver(), settings);

    ASSERT_TRUE(result.Ok()) << result.error;
    // One click from the tap on the centre, one from press.
    EXPECT_EQ(clicks, 2);
    // Two frames from the frames command and one for each tap, 2 + 1 + 1 = 4; press and dump take
    // none.
    EXPECT_EQ(result.frames, 4);

    // Each dump writes one line in script order, so the crate comes first and the list of roots
    // second.
    std::istringstream lines(out.str());
    std::string crateLine, rootsLine;
    ASSERT_TRUE(std::getline(lines, crateLine));
    ASSERT_TRUE(std::getline(lines, rootsLine));
    auto crate = nlohmann::json::parse(crateLine);
    EXPECT_EQ(crate["name"], "Crate");
    EXPECT_EQ(crate["activeSelf"], true);
    EXPECT_EQ(crate["activeInHierarchy"], true);
    EXPECT_EQ(crate["position"], nlohmann::json::parse("[1,2,3]"));
    ASSERT_EQ(crate["components"].size(), 1u);
    EXPECT_EQ(crate["components"][0]["type"], "MeshRenderer");
    EXPECT_EQ(crate["components"][0]["fields"]["color"], nlohmann::json::parse("[0.5,0.25,1,1]"));
    auto roots = nlohmann::json::parse(rootsLine)["roots"];
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]["name"], "Crate");
    EXPECT_EQ(roots[1]["name"], "Canvas");
}

TEST(HeadlessLoop, StopsAtTheLimitOrOnQuitAndNotifiesQuitOnce) {
    Engine::Registry::Component<QuitCounter>("QuitCounter");
    struct Case {
        const char* name;
        // Without a value the loop has no frame limit; the one case that does this ends through
        // the quit request.
        std::optional<int> maxFrames;
        std::string script;  // empty: none
        bool requestQuit;
        int frames;
    };
    const Case cases[] = {
        {"frame limit", 5, "", false, 5},
        {"limit cuts a script short", 3, "frames 10", false, 3},
        {"script ends first", 30, "frames 10", false, 10},
        {"zero frames", 0, "", false, 0},
        {"the game asks to quit", std::nullopt, "", true, 0},
    };
    for (const Case& c : cases) {
        Testing::TestWorld test;
        auto* counter = test.World().CreateObject("Counter")->AddComponent<QuitCounter>();
        if (c.requestQuit) test.World().RequestQuit();
        // Declared outside the if below, because the settings keep a pointer to it until the loop
        // returns.
        std::optional<App::ScriptRunner> runner;
        App::HeadlessSettings settings;
        settings.maxFrames = c.maxFrames;
        // A quarter of a second is exact in binary, so five frames make exactly 1.25.
        settings.frameDelta = 0.25;
        if (!c.script.empty()) {
            runner.emplace(Parse(c.script), App::ScriptHost{});
            settings.script = &*runner;
        }
        double clockStart = test.Clock().Now();
        App::LoopResult result = App::RunHeadlessLoop(test.Driver(), settings);
        EXPECT_TRUE(result.Ok()) << c.name;
        EXPECT_EQ(result.frames, c.frames) << c.name;
        EXPECT_DOUBLE_EQ(result.loopTime, c.frames * 0.25) << c.name;
        EXPECT_DOUBLE_EQ(test.Clock().Now() - clockStart, c.frames * 0.25) << c.name;
        // One notice is due however the run ended, even when no frame ran.
        EXPECT_EQ(counter->quits, 1) << c.name;
    }
}

TEST(HeadlessLoop, AFailingCommandEndsTheRunWithItsError) {
    Testing::TestWorld test;
    App::ScriptRunner runner(Parse("frames 3\npress Missing\nframes 100"), {});
    App::HeadlessSettings settings;
    settings.script = &runner;
    App::LoopResult result = App::RunHeadlessLoop(test.Driver(), settings);
    EXPECT_EQ(result.error, "run.txt:2: press: no object at 'Missing'");
    // The three frames before the bad press count; the hundred after it never start.
    EXPECT_EQ(result.frames, 3);
}

TEST(SimulatedUtc, FollowsTheManualClockFromItsStart) {
    auto clock = std::make_shared<Engine::ManualClock>();
    // A start other than zero shows that simulated time counts from the clock's reading at
    // construction: 1'700'000'000 + (97.5 - 7) gives 1'700'000'090.5.
    clock->Set(7.0);
    {
        App::SimulatedUtc utc(clock, 1'700'000'000.0);
        EXPECT_DOUBLE_EQ(Engine::Platform::UtcNow(), 1'700'000'000.0);
        clock->Advance(90.5);
        EXPECT_DOUBLE_EQ(Engine::Platform::UtcNow(), 1'700'000'090.5);
        EXPECT_EQ(Engine::Platform::UtcNowSeconds(), 1'700'000'090);
    }
    // Back on the system clock: far from the simulated reading.
    EXPECT_GT(Engine::Platform::UtcNow(), 1'700'000'090.5 + 1e6);
}

}  // namespace
