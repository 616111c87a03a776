// Runs the real program, as players and tools do, and checks exit codes and messages.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/App.h"
#include "app/FrameLoop.h"
#include "app/ProgramRunner.h"
#include "engine/Log.h"
#include "support/TestWorld.h"

namespace {

using Testing::Outcome;
using Testing::Quote;
using Testing::ReadFile;
using Testing::RunProgram;

// A canvas holding one button, which the scripts below reach by the path Canvas/Play. The tests
// save it as a scene file in their own temp folders.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]}]}
]})";

// Ten lines counting the leading # comment, which the script reader has to skip. Focus and pause
// are each put back to 1 and 0 before the end, and the closing dump prints the object whose name
// the table row looks for in stdout.
constexpr const char* kTenLines =
    "# a short session\n"
    "frames 3\n"
    "wait 0.5\n"
    "tap 540 960\n"
    "press Canvas/Play\n"
    "focus 0\n"
    "pause 1\n"
    "pause 0\n"
    "focus 1\n"
    "dump Canvas/Play\n";

// One run of the program and what it must leave behind. The last two members have defaults, so a
// row may stop after err, or after errLines when it needs no launcher.
struct Case {
    const char* name;
    std::vector<std::string> args;  // "{dir}" is replaced by the case's temp folder
    std::string script;  // written to {dir}/run.txt when not empty
    int exitCode;
    // An empty fragment is found in any text, so "" means the stream is not checked, not that it
    // must stay empty. To demand a quiet stderr, set errLines as well.
    std::string out;  // fragments expected in stdout / stderr
    std::string err;
    // Newline characters are what is counted, so a last line without one does not add to the
    // number.
    int errLines = -1;  // lines expected on stderr; -1: any number
    // Shell text put in front of the program's command, ending in a space; it sets or removes
    // environment variables and adds a time limit.
    std::string launcher = {};
};

// Neither X nor Wayland, and no driver chosen by hand: what a server or a bare console offers.
constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 ";
#if defined(GA_HAS_RENDER)
// One table row, "no display", serves both kinds of build; only the reason it expects for the
// refusal differs.
constexpr const char* kNoWindow = "cannot open the game window: there is no display";
#else
constexpr const char* kNoWindow = "this build has no game window";
#endif

// In this table exit code 2 goes with options, scripts and records that are refused, and 1 with a
// run that was accepted but failed, such as a scene that does not load or a press on an object
// that is not there. The same script file can give either: 'fly away' is an unknown command and
// gives 2, while 'press Canvas/Gone' is well formed and gives 1.
TEST(Program, ExitCodesAndMessages) {
    // Rows that pass this folder run against the source tree's assets instead of the small temp
    // ones. It is a std::string so that a row can append a script path to it.
    const std::string sourceAssets = GA_SOURCE_ASSETS;
    // Some rows fill in a script only so that {dir}/run.txt exists as a plain file, for instance
    // where it is given as a data folder or as a session record. Fragments ending in \n also pin
    // the end of the message, so nothing may follow on that line. Seed 4294967296 is one more than
    // the largest accepted value, 4294967295.
    const Case cases[] = {
        {"version", {"--version"}, "", 0, std::string("garage-auction ") + GA_VERSION + "\n", ""},
        {"short version", {"-v"}, "", 0, std::string("garage-auction ") + GA_VERSION + "\n", ""},
        {"help", {"--help"}, "", 0, "--headless", ""},
        {"short help", {"-h"}, "", 0, "Exit codes: 0 normal quit", ""},
        {"unknown option", {"--headless", "--fly"}, "", 2, "", "unknown option '--fly'"},
        {"missing value", {"--script"}, "", 2, "", "option --script needs a value"},
        {"seed out of range", {"--headless", "--seed", "4294967296"}, "", 2, "", "option --seed expects", 1},
        {"seed not a number", {"--headless", "--seed", "seven"}, "", 2, "", "got 'seven'", 1},
        {"negative frames", {"--headless", "--frames", "-1"}, "", 2, "", "option --frames expects", 1},
        {"frames not a number", {"--headless", "--frames", "ten"}, "", 2, "", "got 'ten'", 1},
        {"frame delta zero", {"--headless", "--frame-delta", "0"}, "", 2, "", "option --frame-delta expects", 1},
        {"frame delta absurd", {"--headless", "--frame-delta", "1e9"}, "", 2, "", "option --frame-delta expects", 1},
        {"data dir is a file", {"--headless", "--frames", "1", "--data-dir", "{dir}/run.txt"}, "frames 1\n", 2, "",
         "option --data-dir names {dir}/run.txt, which is not a folder", 1},
        {"data dir under a file", {"--headless", "--frames", "1", "--data-dir", "{dir}/run.txt/sub"}, "frames 1\n",
         2, "", "option --data-dir: cannot create the folder {dir}/run.txt/sub: Not a directory\n", 1},
        {"data dir under /proc", {"--headless", "--frames", "1", "--data-dir", "/proc/garage-auction/data"}, "", 2,
         "", "option --data-dir: cannot create the folder /proc/garage-auction/data: ", 1},
        {"utc start past the calendar", {"--headless", "--frames", "1", "--utc-start", "1e12"}, "", 2, "",
         "option --utc-start expects seconds since 1970, from 0 to 253402300799", 1},
        {"assets missing", {"--headless", "--frames", "1", "--assets", "{dir}/nowhere"}, "", 2, "",
         "option --assets names {dir}/nowhere, which does not exist", 1},
        {"assets is a file", {"--headless", "--frames", "1", "--assets", "{dir}/run.txt"}, "frames 1\n", 2, "",
         "option --assets names {dir}/run.txt, which is not a folder", 1},
        {"missing script", {"--headless", "--script", "{dir}/none.txt"}, "", 2, "", "{dir}/none.txt"},
        {"script is a folder", {"--headless", "--script", "{dir}/assets"}, "", 2, "",
         "cannot read script file '{dir}/assets': it is a folder", 1},
        {"bad script line", {"--headless", "--script", "{dir}/run.txt"}, "frames 1\nfly away\n", 2, "",
         "{dir}/run.txt:2: unknown command 'fly'"},
        {"tap off the screen", {"--headless", "--script", "{dir}/run.txt", "--scene", "Scenes/Small.json"},
         "frames 1\ntap 2000 10\n", 2, "", "{dir}/run.txt:2: 'tap 2000 10' is off the screen", 1},
        {"screenshot without window", {"--headless", "--script", "{dir}/run.txt"}, "screenshot a.png\n", 2, "",
         "{dir}/run.txt:1: screenshot needs a window"},
        {"missing scene", {"--headless", "--frames", "1", "--scene", "Scenes/Nope.json"}, "", 1, "",
         "there is no scene Scenes/Nope.json in the assets folder {dir}/assets\n", 1},
        {"broken scene", {"--headless", "--frames", "1", "--scene", "Scenes/Broken.json"}, "", 1, "",
         "garage-auction: scene Scenes/Broken.json did not load"},
        {"no display", {"--frames", "1", "--scene", "Scenes/Small.json"}, "", 1, "",
         kNoWindow, 1, kNoDisplay},
#if defined(GA_HAS_RENDER)
        // A display is named, so the module is what stands in the way (nothing connects to it).
        {"window module missing", {"--frames", "1", "--scene", "Scenes/Small.json"}, "", 1, "",
         "cannot open the game window: the window module /nonexistent/garage-auction-render.so cannot be loaded: ", 1,
         "env DISPLAY=:0 GA_RENDER_MODULE=/nonexistent/garage-auction-render.so timeout 60 "},
        {"not a window module", {"--frames", "1", "--scene", "Scenes/Small.json"}, "", 1, "",
         "cannot open the game window: the window module libm.so.6 has no GaRenderOpenWindow\n", 1,
         "env DISPLAY=:0 GA_RENDER_MODULE=libm.so.6 timeout 60 "},
        // A display server that is not there: SDL would fall back to a driver that shows nothing.
        {"display not answering", {"--frames", "1", "--scene", "Scenes/Small.json"}, "", 1, "",
         "cannot open the game window: no display answers", -1,
         "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:7771 timeout 60 "},
#endif
        {"unusable preference store",
         {"--headless", "--frames", "2", "--data-dir", "{dir}/blocked", "--scene", "Scenes/Small.json"}, "", 0, "",
         "preference store {dir}/blocked/prefs.sqlite cannot be opened; playing without saves"},
        {"ten-line script", {"--headless", "--script", "{dir}/run.txt", "--seed", "7", "--scene", "Scenes/Small.json"},
         kTenLines, 0, "{\"name\":\"Play\"", ""},
        {"script command fails", {"--headless", "--script", "{dir}/run.txt", "--scene", "Scenes/Small.json"},
         "frames 2\npress Canvas/Gone\n", 1, "", "{dir}/run.txt:2: press: no object at 'Canvas/Gone'"},
        {"build scene list", {"--headless", "--frames", "3", "--assets", sourceAssets}, "", 0, "", ""},
        {"demo scene", {"--headless", "--frames", "3", "--assets", sourceAssets, "--scene", "Scenes/Demo.json"}, "",
         0, "", ""},
        {"validate a broken scene", {"validate", "Scenes/Broken.json"}, "", 1, "Scenes/Broken.json: 1 error", ""},
        {"corrupt session record", {"--replay", "{dir}/run.txt"}, "frames 1\n", 2, "",
         "{dir}/run.txt:1: not a JSON object: the record is corrupt", 1},
        {"replay of a folder", {"--replay", "{dir}/assets"}, "", 2, "",
         "cannot read the session record '{dir}/assets': it is a folder", 1},
        {"replay of an endless stream", {"--replay", "/dev/zero"}, "", 2, "",
         "/dev/zero:1: a line longer than 16 MiB: not a session record", 1},
        {"replay with a script", {"--replay", "{dir}/run.txt", "--script", "{dir}/run.txt"}, "frames 1\n", 2, "",
         "--replay plays the record's input; it takes no --script", 1},
        {"unwritable session record", {"--headless", "--frames", "1", "--scene", "Scenes/Small.json", "--record", "{dir}/blocked/prefs.sqlite"}, "", 1,
         "", "cannot write the session record"},
        {"framework demo",
         {"--headless", "--assets", sourceAssets, "--scene", "Scenes/FrameworkDemo.json", "--script",
          sourceAssets + "/Scripts/framework-demo.txt"},
         "", 0, "{\"name\":\"Content\"", ""},
    };
    // Each case starts from a new temp folder, so no save, record or script from one row can
    // influence the next.
    for (const Case& c : cases) {
        Testing::TempDir dir;
        dir.Write("assets/Scenes/Small.json", kScene);
        // The array and the object are never closed, so this is not valid JSON and the scene
        // cannot load.
        dir.Write("assets/Scenes/Broken.json", "{\"objects\": [");
        // The same folder also stands in the way of --record in the "unwritable session record"
        // row. The two rows differ in outcome: without saves the game plays on and exits 0,
        // without its record the run exits 1.
        dir.Write("blocked/prefs.sqlite/in-the-way", "");  // a folder where the store's file should be
        // Rows with no script get no run.txt at all, so a row that names the file must also give
        // it some content.
        if (!c.script.empty()) dir.Write("run.txt", c.script);
        // Replaces every "{dir}", five characters long, with the case's folder. The search starts
        // again from the front after each replacement, which ends because the folder's path does
        // not itself contain the placeholder.
        auto expand = [&](std::string text) {
            for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.Path().string());
            return text;
        };
        // The default data folder goes before the row's own arguments. Rows that test --data-dir
        // therefore pass the option twice, and their expected messages require the later value to
        // be the one used.
        std::vector<std::string> args{"--data-dir", (dir.Path() / "data").string()};
        bool hasAssets = false;
        for (const std::string& a : c.args) {
            args.push_back(expand(a));
            // Compares the argument as written in the table, so a row with its own assets folder
            // gives the option and the folder as two arguments, not joined by an equals sign.
            hasAssets |= a == "--assets";
        }
        // Inserted in front of everything, so a tool's name may come after options: the validate
        // row runs as --assets, --data-dir, then validate and its scene. This works because the
        // command is accepted at any position.
        if (!hasAssets) args.insert(args.begin(), {"--assets", (dir.Path() / "assets").string()});

        Outcome outcome = RunProgram(dir, args, c.launcher);
        // These checks do not stop the test on failure, so one broken row still lets the remaining
        // ones run; the row's name in the message tells them apart.
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name << "\nstderr: " << outcome.err;
        // The expected text is expanded too, since the program prints real paths:
        // "{dir}/run.txt:2:" has to become the temp folder's path before it can match.
        EXPECT_NE(outcome.out.find(expand(c.out)), std::string::npos) << c.name << "\nstdout: " << outcome.out;
        EXPECT_NE(outcome.err.find(expand(c.err)), std::string::npos) << c.name << "\nstderr: " << outcome.err;
        // With errLines at 1 the message must be the only line on stderr, so a refusal that also
        // logs something else fails here even though its fragment was found.
        if (c.errLines >= 0) {
            EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), c.errLines)
                << c.name << "\nstderr: " << outcome.err;
        }
    }
}

// The designer tools take their folders as the program does: one that cannot serve is a usage error.
TEST(Program, ToolsRefuseAnUnusableAssetsFolderAsAUsageError) {
    // No --data-dir is passed and no launcher is used; the assets folder is the only thing wrong
    // with these commands.
    Testing::TempDir dir;
    dir.Write("afile", "");
    const std::string nowhere = (dir.Path() / "nowhere").string();
    const std::string afile = (dir.Path() / "afile").string();
    // The messages are built from the real paths, so unlike the big table these rows need no
    // placeholder expanded.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"simulate", "--rounds", "1", "--assets", nowhere}, "option --assets names " + nowhere + ", which does not exist"},
        {{"simulate", "--rounds", "1", "--assets", afile}, "option --assets names " + afile + ", which is not a folder"},
        {{"validate", "--assets", nowhere}, "option --assets names " + nowhere + ", which does not exist"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunProgram(dir, c.args);
        EXPECT_EQ(outcome.exitCode, 2) << c.args[0] << "\nstderr: " << outcome.err;
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << c.args[0] << "\nstderr: " << outcome.err;
        // Exactly one line: the refusal comes alone, without a usage text or log output around it.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

// An unreadable folder is readable to root, so this runs only for other users.
TEST(Program, UnreadableAssetsFolderIsAUsageError) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    Testing::TempDir dir;
    dir.Write("locked/Scenes/Small.json", kScene);
    // The scene is written first, because nothing can be created in the folder once its
    // permissions are gone.
    std::filesystem::permissions(dir.Path() / "locked", std::filesystem::perms::none);
    Outcome outcome = RunProgram(dir, {"--headless", "--frames", "1", "--assets", (dir.Path() / "locked").string()});
    // Access is given back before the expectations, so the folder can be listed and emptied again
    // however they turn out; a locked folder with content would block a recursive delete of the
    // temp folder.
    std::filesystem::permissions(dir.Path() / "locked", std::filesystem::perms::owner_all);
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    EXPECT_NE(outcome.err.find("option --assets: cannot read the folder"), std::string::npos) << outcome.err;
}

// In-process, since a run without an end would otherwise never come back: the interrupt is
// already asked for, so the loop stops before its first frame, as after a Ctrl+C.
TEST(Run, HeadlessWithoutAnEndSaysOnceThatItRunsUntilInterrupted) {
    Engine::Log::LogCapture log;
    Testing::TempDir dir;
    dir.Write("assets/Scenes/Small.json", kScene);
    // Neither maxFrames nor script is set, and that is what makes this a run without an end.
    // Filling the options directly leaves the command line parser out of the test.
    App::Options options;
    options.headless = true;
    options.assets = dir.Path() / "assets";
    options.scene = "Scenes/Small.json";
    options.dataDir = dir.Path() / "data";
    std::ostringstream out, err;
    App::RequestInterrupt();
    const int exitCode = App::Run(options, out, err);
    // The request is not tied to one run's options, so it is dropped here; the second run below
    // has to end through its frame limit and not through a leftover interrupt.
    App::ClearInterrupt();
    EXPECT_EQ(exitCode, 0) << err.str();
    // Compares the whole stream rather than a fragment, which is how the test proves that the
    // notice appears once and that nothing else is printed.
    EXPECT_EQ(err.str(),
              "garage-auction: running headless until interrupted (Ctrl+C); --frames N or --script FILE end the run\n");

    // A stream of its own, because err already holds the first run's notice. The options are
    // reused with only the frame limit added, so that limit alone accounts for the missing notice.
    std::ostringstream bounded;
    options.maxFrames = 1;
    EXPECT_EQ(App::Run(options, out, bounded), 0) << bounded.str();
    EXPECT_EQ(bounded.str(), "") << "a run that ends by itself needs no notice";
}

TEST(Program, WindowedScriptSavesScreenshots) {
#if !defined(GA_HAS_RENDER)
    // The skip returns from the test, so the code below is still compiled in builds without a
    // window but does not run there.
    GTEST_SKIP() << "this build has no game window";
#endif
    // Asks the shell whether the virtual display tool is installed; any status other than 0 means
    // it was not found.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
    Testing::TempDir dir;
    dir.Write("assets/Scenes/Small.json", kScene);
    dir.Write("run.txt", "frames 3\nscreenshot " + (dir.Path() / "shot.png").string() + "\ntap 540 960\ndump Canvas\n");
    // The -a flag lets xvfb-run move on to a free display number, starting at 180, so parallel
    // runs do not collide. The virtual screen is 1024 pixels high, enough for the default window
    // of 540x960.
    Outcome outcome = RunProgram(dir,
                                 {"--assets", (dir.Path() / "assets").string(), "--scene", "Scenes/Small.json",
                                  "--data-dir", (dir.Path() / "data").string(), "--script", (dir.Path() / "run.txt").string()},
                                 "xvfb-run -a -n 180 -s '-screen 0 1280x1024x24' ");
    // Stops here on failure, since without a finished run there is no picture or dump worth
    // checking.
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // The eight bytes every PNG file starts with. An empty or shorter text is not an error for
    // substr; it simply compares unequal.
    EXPECT_EQ(ReadFile(dir.Path() / "shot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Searching backwards from position 0 can only match at the very start, so the dump must be
    // the first thing on stdout, with no log line before it.
    EXPECT_EQ(outcome.out.rfind("{\"name\":\"Canvas\"", 0), 0u) << outcome.out;
}

}  // namespace
