/*
 * Checks the script language in two halves: text turned into commands, and commands carried out
 * against a live world. The parsing tests hand short texts or files to the parser and compare the
 * resulting fields or error text. The running tests share a fixture whose Run asks the runner what
 * to do before each frame, steps the world when told to, and keeps the last error. Its frame count
 * and loop time carry on from one Run to the next, so a test that wants a fresh count has to reset
 * them.
 */
#include "app/Script.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "app/Types.h"
#include "engine/Camera.h"
#include "engine/Registry.h"
#include "engine/Ui.h"

namespace {

using App::ECommand;
using App::EScriptStep;

// A line and the command it should give. Fields a case leaves out keep their defaults and are
// compared too, so a parser that set a field belonging to another command would fail.
struct GoodLine {
    std::string text;
    ECommand kind = ECommand::Quit;
    double seconds = 0.0;
    int frames = 0;
    glm::vec2 point{0.0f};
    bool flag = false;
    std::string argument = {};
};

// The table covers the edges as well as the plain forms: both corners of the screen are valid
// taps, a path may hold spaces, and blanks, a carriage return or a byte order mark around a line
// are dropped.
TEST(ScriptParse, ReadsEachCommand) {
    const GoodLine cases[] = {
        {.text = "wait 1.5", .kind = ECommand::Wait, .seconds = 1.5},
        {.text = "wait 0", .kind = ECommand::Wait},
        {.text = "frames 12", .kind = ECommand::Frames, .frames = 12},
        {.text = "tap 540 1632.5", .kind = ECommand::Tap, .point = {540.0f, 1632.5f}},
        {.text = "tap 0 0", .kind = ECommand::Tap, .point = {0.0f, 0.0f}},
        {.text = "tap 1080 1920", .kind = ECommand::Tap, .point = {1080.0f, 1920.0f}},  // the far edges
        {.text = "press Canvas/GarageSelecting/Bid", .kind = ECommand::Press, .argument = "Canvas/GarageSelecting/Bid"},
        {.text = "press Main Camera", .kind = ECommand::Press, .argument = "Main Camera"},
        {.text = "focus 0", .kind = ECommand::Focus},
        {.text = "focus 1", .kind = ECommand::Focus, .flag = true},
        {.text = "pause 1", .kind = ECommand::Pause, .flag = true},
        {.text = "screenshot shots/first.png", .kind = ECommand::Screenshot, .argument = "shots/first.png"},
        {.text = "dump Canvas/Play", .kind = ECommand::Dump, .argument = "Canvas/Play"},
        {.text = "dump", .kind = ECommand::Dump},
        {.text = "quit", .kind = ECommand::Quit},
        {.text = "  \twait   2  \r", .kind = ECommand::Wait, .seconds = 2.0},
        {.text = "\xEF\xBB\xBFwait 3", .kind = ECommand::Wait, .seconds = 3.0},  // a byte order mark
    };
    for (const GoodLine& c : cases) {
        App::Script script = App::ParseScript(c.text, "s.txt");
        ASSERT_TRUE(script.Ok()) << c.text << ": " << script.error;
        // Must stop the test here, since the next line indexes the first command.
        ASSERT_EQ(script.commands.size(), 1u) << c.text;
        const App::ScriptCommand& got = script.commands[0];
        EXPECT_EQ(got.kind, c.kind) << c.text;
        EXPECT_EQ(got.line, 1) << c.text;
        EXPECT_DOUBLE_EQ(got.seconds, c.seconds) << c.text;
        EXPECT_EQ(got.frames, c.frames) << c.text;
        EXPECT_EQ(got.point, c.point) << c.text;
        EXPECT_EQ(got.flag, c.flag) << c.text;
        EXPECT_EQ(got.argument, c.argument) << c.text;
    }
}

TEST(ScriptParse, SkipsBlankLinesAndCommentsButCountsThem) {
    App::Script script = App::ParseScript("# warm up\n\nwait 1\r\n   # indented comment\nquit\n", "s.txt");
    ASSERT_TRUE(script.Ok()) << script.error;
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].line, 3);
    EXPECT_EQ(script.commands[1].line, 5);
}

TEST(ScriptParse, MalformedLinesNameFileLineAndUsage) {
    // Some entries give the whole message and others only its telling part, since the check below
    // looks for the text anywhere in the error.
    const std::pair<std::string, std::string> cases[] = {
        {"jump 3", "run.txt:2: unknown command 'jump'"},
        {"Wait 1", "run.txt:2: unknown command 'Wait'"},
        {"wait", "run.txt:2: malformed 'wait', expected: wait SECONDS"},
        {"wait soon", "expected: wait SECONDS"},
        {"wait -1", "expected: wait SECONDS"},
        {"wait inf", "expected: wait SECONDS"},
        {"wait 1 2", "expected: wait SECONDS"},
        {"frames 2.5", "expected: frames N"},
        {"frames -1", "expected: frames N"},
        {"tap 10", "expected: tap X Y"},
        {"tap 10 y", "expected: tap X Y"},
        {"tap 1 2 3", "expected: tap X Y"},
        {"tap 1081 5", "run.txt:2: 'tap 1081 5' is off the screen (x 0 to 1080, y 0 to 1920)"},
        {"tap -0.5 5", "is off the screen"},
        {"tap 5 1920.5", "is off the screen"},
        {"tap 5 -3", "is off the screen"},
        {"press", "expected: press PATH"},
        {"focus", "expected: focus 0|1"},
        {"focus yes", "expected: focus 0|1"},
        {"pause 2", "expected: pause 0|1"},
        {"screenshot", "expected: screenshot FILE.png"},
        {"screenshot shot.jpg", "expected: screenshot FILE.png"},
        {"quit now", "expected: quit"},
    };
    for (const auto& [line, message] : cases) {
        // The bad line sits between two good ones, so the reported line must be 2, not the first
        // or the last.
        App::Script script = App::ParseScript("frames 1\n" + line + "\nquit\n", "run.txt");
        EXPECT_FALSE(script.Ok()) << line;
        EXPECT_NE(script.error.find(message), std::string::npos) << "got: " << script.error << "\nwanted: " << message;
    }
}

TEST(ScriptParse, MissingFileAndHeadlessScreenshotAreErrors) {
    App::Script missing = App::LoadScript("/nonexistent/run.txt");
    EXPECT_NE(missing.error.find("cannot read script file '/nonexistent/run.txt'"), std::string::npos) << missing.error;

    App::Script shots = App::ParseScript("wait 1\n\nscreenshot a.png\n", "run.txt");
    ASSERT_TRUE(shots.Ok());
    EXPECT_NE(App::CheckScriptForHeadless(shots).find("run.txt:3: screenshot needs a window"), std::string::npos);
    EXPECT_EQ(App::CheckScriptForHeadless(App::ParseScript("wait 1\n", "run.txt")), "");
}

// A folder opens as a file would and reads as empty: a script that ran nothing would look like
// one that passed. A script past the limit is refused before it is read whole, since its parsed
// commands take about twelve times its size.
TEST(ScriptParse, AFolderOrAnOversizedFileIsNotAScript) {
    Testing::TempDir dir;
    const App::Script folder = App::LoadScript(dir.Path());
    EXPECT_EQ(folder.error, "cannot read script file '" + dir.Path().string() + "': it is a folder");

    // Each line is 9 bytes, so the loop stops at the first whole line past the limit: with 1 MiB,
    // 1048576 bytes, that is 116509 lines or 1048581 bytes.
    std::string text;
    while (text.size() <= App::kMaxScriptBytes) text += "frames 1\n";
    const auto big = dir.Write("big.txt", text);
    EXPECT_EQ(App::LoadScript(big).error, "script file '" + big.string() + "' is larger than 1 MiB, the most a script may be");
    // Cuts back to the largest whole number of lines that fits. 1048576 leaves 4 over when divided
    // by 9, so 1048572 bytes remain, which is 116508 commands; a cut inside a line would leave a
    // malformed last command.
    text.resize(App::kMaxScriptBytes - App::kMaxScriptBytes % 9);
    const App::Script largest = App::LoadScript(dir.Write("largest.txt", text));
    EXPECT_TRUE(largest.Ok()) << largest.error;
    EXPECT_EQ(largest.commands.size(), App::kMaxScriptBytes / 9);
}

// Records the application notifications it gets.
class Recorder : public Engine::Component {
public:
    // The entries are spelled like the script commands that cause them, so an expected list reads
    // like the script.
    std::vector<std::string> events;
    int updates = 0;
    void Update() override { ++updates; }
    void OnApplicationFocus(bool hasFocus) override { events.push_back(hasFocus ? "focus 1" : "focus 0"); }
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause 1" : "pause 0"); }
};

// Each test gets its own fixture, and so its own world, output and counters.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        App::RegisterAllTypes();
        Engine::Registry::Component<Recorder>("ScriptRecorder");
        // A borrowed pointer: the component lives in the world, which is a member of this fixture.
        recorder = world.World().CreateObject("Probe")->AddComponent<Recorder>();
    }
    // Runs the script the way a loop does; returns the last step.
    EScriptStep Run(const std::string& text, std::function<bool(const std::string&)> screenshot = nullptr) {
        App::Script script = App::ParseScript(text, "run.txt");
        EXPECT_TRUE(script.Ok()) << script.error;
        // The runner writes dumps to the fixture's stream, so output from several runs adds up
        // there. Without a screenshot function it behaves as it would with no window.
        App::ScriptRunner runner(std::move(script), {&out, std::move(screenshot)});
        EScriptStep step;
        // The runner is asked before every frame, so commands that need no frame finish without
        // stepping the world. The cap stops a script that never ends; Run then returns RunFrame,
        // which fails a test expecting Finished or Failed. It counts the frames of earlier runs as
        // well.
        while ((step = runner.BeforeFrame(world.World(), loopTime)) == EScriptStep::RunFrame && frames < 10000) {
            world.Frame(delta);
            ++frames;
            // Worked out from the count rather than added up, so rounding errors don't pile up and
            // shift the frame on which a wait ends.
            loopTime = frames * delta;
        }
        // Copied out because the runner is gone once this function returns.
        error = runner.Error();
        return step;
    }
    Testing::TestWorld world;
    Recorder* recorder = nullptr;
    std::ostringstream out;
    std::string error;
    // Seconds per frame; a test may change it before a run.
    double delta = 1.0 / 60.0;
    double loopTime = 0.0;
    int frames = 0;
};

TEST_F(ScriptRunnerTest, FrameCommandsRunTheRightNumberOfFrames) {
    struct Case {
        std::string script;
        double delta;
        int frames;
    };
    // A wait ends on the first frame boundary at or past its time: 0.5 at 0.2 a frame passes 0.2
    // and 0.4 and ends at 0.6, after 3 frames. A tap takes one frame. In the last case four frames
    // of 0.25 make the second, and quit ends the run before the hundred frames.
    const Case cases[] = {
        {"wait 1", 1.0 / 60.0, 60},
        {"wait 0.5", 0.2, 3},  // until at least that much time has passed
        {"wait 0", 1.0 / 60.0, 0},
        {"frames 5\nframes 0\nframes 2", 1.0 / 60.0, 7},
        {"tap 1 1\ntap 2 2", 1.0 / 60.0, 2},
        {"wait 1\nquit\nframes 100", 0.25, 4},
    };
    for (const Case& c : cases) {
        // Count and time go back to zero together, since Run derives the time from the count. The
        // world itself is kept from case to case.
        frames = 0;
        loopTime = 0.0;
        delta = c.delta;
        EXPECT_EQ(Run(c.script), EScriptStep::Finished) << c.script;
        EXPECT_EQ(frames, c.frames) << c.script;
    }
}

TEST_F(ScriptRunnerTest, WaitCountsLoopTimeEvenWhenTheGameIsStopped) {
    world.World().GetTime().SetTimeScale(0.0f);
    EXPECT_EQ(Run("wait 2"), EScriptStep::Finished);
    // Two seconds at 60 frames each. The runner is given loop time, which a time scale of zero
    // doesn't touch; a wait on game time would run into the frame cap.
    EXPECT_EQ(frames, 120);
}

TEST_F(ScriptRunnerTest, FocusAndPauseReachTheComponents) {
    world.Frame();
    EXPECT_EQ(Run("focus 0\npause 1\npause 0\nfocus 1"), EScriptStep::Finished);
    // Comparing the whole list also shows that each notice arrives once, in script order, and that
    // pausing adds no focus event.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"focus 0", "pause 1", "pause 0", "focus 1"}));
}

TEST_F(ScriptRunnerTest, PressClicksTheButtonAtThePath) {
    Engine::SceneObject* canvas = world.World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* play = world.World().CreateObject("Play Button", canvas);
    play->AddComponent<Engine::UiRect>();
    auto* button = play->AddComponent<Engine::Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    // Stepped directly, not through Run, so this frame isn't in the count checked at the end.
    world.Frame();

    EXPECT_EQ(Run("press Canvas/Play Button\npress Canvas/Play Button"), EScriptStep::Finished) << error;
    EXPECT_EQ(clicks, 2);
    // Unlike a tap, a press calls the button without feeding input, so two presses fit before the
    // first frame.
    EXPECT_EQ(frames, 0);
}

// The tap goes through the same path as a finger's: it lands on whatever is at that point.
TEST_F(ScriptRunnerTest, TapAtTapsWhereAWidgetOrASceneObjectShows) {
    Engine::SceneObject* canvas = world.World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* play = world.World().CreateObject("Play", canvas);
    play->AddComponent<Engine::UiRect>()->Place({0.0f, 0.0f}, {300.0f, 1500.0f}, {200.0f, 100.0f});
    int clicks = 0;
    play->AddComponent<Engine::Button>()->AddListener([&] { ++clicks; });
    Engine::SceneObject* eye = world.World().CreateObject("Eye");
    eye->AddComponent<Engine::Camera>();
    // The camera looks along +z, so from -10 it has the crate at z 0 in front of it.
    eye->GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    Engine::SceneObject* crate = world.World().CreateObject("Crate");
    crate->GetTransform().SetLocalPosition({2.0f, 1.0f, 0.0f});
    world.Frame();

    EXPECT_EQ(Run("tap-at Canvas/Play"), EScriptStep::Finished) << error;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Run("tap-at Crate"), EScriptStep::Finished) << error;
    // The crate has no mesh, so the tap can only aim at the projection of its position.
    const glm::vec2 expected = eye->GetComponent<Engine::Camera>()->WorldToScreenPoint({2.0f, 1.0f, 0.0f});
    EXPECT_NEAR(world.World().GetInput().PointerPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(world.World().GetInput().PointerPosition().y, expected.y, 1e-3f);
    // The comparison above uses the camera's own projection and would still agree if that were
    // mirrored, so these two lines pin the result to between 540 and 940.
    EXPECT_LT(expected.x, 1080.0f * 0.5f + 400.0f);
    EXPECT_GT(expected.x, 1080.0f * 0.5f);  // +x is on the right
    crate->SetActive(false);
    EXPECT_EQ(Run("tap-at Crate"), EScriptStep::Failed);
    EXPECT_EQ(error, "run.txt:1: tap-at: no active object at 'Crate'");
}

// Wider or taller than 9:16 the canvas grows on that side: what shows in the extra room is on the
// screen, and only what lies past the canvas is off it.
TEST_F(ScriptRunnerTest, TapAtFollowsTheCanvasAtEveryShape) {
    Engine::SceneObject* canvas = world.World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* eye = world.World().CreateObject("Eye");
    eye->AddComponent<Engine::Camera>();
    eye->GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    Engine::SceneObject* crate = world.World().CreateObject("Crate");
    // One screen size with points chosen to fall on either side of the canvas edge it gives. The
    // canvas keeps 1080 by 1920 as its least size and stretches one side: 1920 * 1280 / 720 is
    // about 3413 wide, and 1080 * 1050 / 450 is 2520 high.
    struct Shape {
        int width, height;
        glm::vec2 widget;  // inside this shape's canvas, outside 1080 x 1920
        glm::vec2 beyond;  // past this shape's canvas
        glm::vec3 crate;   // seen in the extra room
    };
    const Shape shapes[] = {
        {1280, 720, {3000.0f, 900.0f}, {3500.0f, 900.0f}, {8.0f, 0.0f, 0.0f}},   // 16:9: canvas 3413 x 1920
        {720, 960, {1400.0f, 900.0f}, {1500.0f, 900.0f}, {3.5f, 0.0f, 0.0f}},    // 3:4: canvas 1440 x 1920
        {450, 1050, {500.0f, 2400.0f}, {500.0f, 2600.0f}, {0.0f, -4.0f, 0.0f}},  // 9:21: canvas 1080 x 2520
    };
    // Makes the widget names unique. Widgets of earlier shapes stay under the same canvas, so a
    // repeated name could lead the path to an old one.
    int i = 0;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(fmt::format("{}x{}", shape.width, shape.height));
        world.World().GetScreen().SetSize(shape.width, shape.height);
        const std::string inside = fmt::format("Inside{}", i);
        const std::string outside = fmt::format("Outside{}", i++);
        world.World().CreateObject(inside, canvas)->AddComponent<Engine::UiRect>()->Place({0.0f, 0.0f}, shape.widget,
                                                                                        {100.0f, 100.0f});
        world.World().CreateObject(outside, canvas)->AddComponent<Engine::UiRect>()->Place({0.0f, 0.0f}, shape.beyond,
                                                                                         {100.0f, 100.0f});
        crate->GetTransform().SetLocalPosition(shape.crate);
        // Runs after the resize and the moves, so the taps below meet a world that has stepped
        // with the new shape.
        world.Frame();
        EXPECT_EQ(Run("tap-at Canvas/" + inside), EScriptStep::Finished) << error;
        EXPECT_NEAR(world.World().GetInput().PointerPosition().x, shape.widget.x, 1e-3f);
        EXPECT_NEAR(world.World().GetInput().PointerPosition().y, shape.widget.y, 1e-3f);
        const glm::vec2 seen = eye->GetComponent<Engine::Camera>()->WorldToScreenPoint(crate->GetTransform().Position());
        // Guards the test itself: a crate inside 1080 by 1920 would be tapped successfully without
        // proving anything about the extra room. One axis past its bound is enough; in the tall
        // shape, world y -4 shows below 1920 because screen y grows downwards.
        EXPECT_FALSE(seen.x <= 1080.0f && seen.y <= 1920.0f) << "the crate should show in the extra room";
        EXPECT_EQ(Run("tap-at Crate"), EScriptStep::Finished) << error << " at " << seen.x << " " << seen.y;
        EXPECT_EQ(Run("tap-at Canvas/" + outside), EScriptStep::Failed);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; the coordinates that follow are left open.
        EXPECT_EQ(error.rfind(fmt::format("run.txt:1: tap-at: 'Canvas/{}' shows off the screen", outside), 0), 0u)
            << error;
    }
}

// Like a tap off the screen, a tap-at that could only land off it is an error, never clamped.
TEST_F(ScriptRunnerTest, TapAtOffTheScreenOrBehindTheCameraStopsWithItsLine) {
    Engine::SceneObject* canvas = world.World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* eye = world.World().CreateObject("Eye");
    eye->AddComponent<Engine::Camera>();
    eye->GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    // The off-screen messages stop before the coordinates, which depend on the lens. Behind is 10
    // units at the camera's back; In The Eye is at the camera's own position, where the depth is
    // zero and no screen point exists, and it must be reported the same way.
    const std::tuple<const char*, glm::vec3, std::string> cases[] = {
        {"Far Right", {40.0f, 0.0f, 0.0f}, "run.txt:1: tap-at: 'Far Right' shows off the screen, at "},
        {"Above", {0.0f, 30.0f, 0.0f}, "run.txt:1: tap-at: 'Above' shows off the screen, at "},
        {"Behind", {0.0f, 0.0f, -20.0f}, "run.txt:1: tap-at: 'Behind' is behind the main camera"},
        {"In The Eye", {0.0f, 0.0f, -10.0f}, "run.txt:1: tap-at: 'In The Eye' is behind the main camera"},
    };
    for (const auto& [name, position, message] : cases) {
        world.World().CreateObject(name)->GetTransform().SetLocalPosition(position);
        world.Frame();
        EXPECT_EQ(Run(std::string("tap-at ") + name), EScriptStep::Failed) << name;
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
    Engine::SceneObject* wide = world.World().CreateObject("Wide", canvas);
    // Only x is out of range here, 2000 against 1080, while y 500 would be fine. A widget's
    // position is known exactly, so the whole message can be compared.
    wide->AddComponent<Engine::UiRect>()->Place({0.0f, 0.0f}, {2000.0f, 500.0f}, {200.0f, 100.0f});
    world.Frame();
    EXPECT_EQ(Run("tap-at Canvas/Wide"), EScriptStep::Failed);
    EXPECT_EQ(error, "run.txt:1: tap-at: 'Canvas/Wide' shows off the screen, at 2000 500 (x 0 to 1080, y 0 to 1920)");
    // A tap would have cost a frame, and the count covers all five runs above.
    EXPECT_EQ(frames, 0) << "no tap was fed";
}

TEST_F(ScriptRunnerTest, CommandsThatCannotRunStopWithTheirLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"wait 0.1\npress Canvas/Nothing", "run.txt:2: press: no object at 'Canvas/Nothing'"},
        {"\npress Probe", "run.txt:2: press: no Button on 'Probe'"},
        {"dump Nowhere", "run.txt:1: dump: no object at 'Nowhere'"},
        {"screenshot a.png", "run.txt:1: screenshot needs a window"},
    };
    for (const auto& [script, message] : cases) {
        // The added frames would show up in the count if the runner carried on after a failure.
        EXPECT_EQ(Run(script + "\nframes 1000"), EScriptStep::Failed) << script;
        EXPECT_EQ(error, message);
    }
    // All six come from the wait in the first case, 0.1 seconds at 60 frames a second; the other
    // three fail before any frame.
    EXPECT_EQ(frames, 6) << "the failed commands ran no frames of their own";
}

TEST_F(ScriptRunnerTest, ScreenshotGoesToTheWindowAndReportsFailure) {
    std::vector<std::string> saved;
    auto save = [&](const std::string& path) {
        saved.push_back(path);
        // Stands in for a window that can't write one particular file; returning false is how a
        // failed save is reported to the runner.
        return path != "full/disk.png";
    };
    EXPECT_EQ(Run("screenshot a.png\nscreenshot full/disk.png\nscreenshot b.png", save), EScriptStep::Failed);
    EXPECT_EQ(saved, (std::vector<std::string>{"a.png", "full/disk.png"}));
    EXPECT_EQ(error, "run.txt:2: screenshot: could not save 'full/disk.png'");
}

TEST_F(ScriptRunnerTest, DumpWritesOneLinePerCommand) {
    EXPECT_EQ(Run("dump Probe\ndump"), EScriptStep::Finished) << error;
    std::string text = out.str();
    ASSERT_FALSE(text.empty());
    // Two dumps give exactly two line ends, so the JSON must hold no line breaks of its own and a
    // reader can take one result per line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    // Compares raw text, so it also fixes name as the first key and allows no space after the
    // brace or colon.
    EXPECT_EQ(text.rfind("{\"name\":\"Probe\"", 0), 0u) << text;
}

}  // namespace
