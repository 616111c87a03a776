// Runs the real program, as players and tools do, and checks exit codes and messages.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// `launcher`, if given, runs the program (e.g. under a virtual display).
Outcome RunProgram(const Testing::TempDir& dir, const std::vector<std::string>& args, const std::string& launcher = "") {
    std::string command = launcher + Quote(GA_BINARY);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote((dir.Path() / "stdout").string()) + " 2>" + Quote((dir.Path() / "stderr").string());
    int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadFile(dir.Path() / "stdout");
    outcome.err = ReadFile(dir.Path() / "stderr");
    return outcome;
}

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]}]}
]})";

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

struct Case {
    const char* name;
    std::vector<std::string> args;  // "{dir}" is replaced by the case's temp folder
    std::string script;  // written to {dir}/run.txt when not empty
    int exitCode;
    std::string out;  // fragments expected in stdout / stderr
    std::string err;
    std::string logText = {};  // expected in {dir}/game.log, when not empty
};

TEST(Program, ExitCodesAndMessages) {
    const Case cases[] = {
        {"version", {"--version"}, "", 0, std::string("garage-auction ") + GA_VERSION + "\n", ""},
        {"help", {"--help"}, "", 0, "--headless", ""},
        {"unknown option", {"--headless", "--fly"}, "", 2, "", "unknown option '--fly'"},
        {"missing value", {"--script"}, "", 2, "", "option --script needs a value"},
        {"missing script", {"--headless", "--script", "{dir}/none.txt"}, "", 2, "", "{dir}/none.txt"},
        {"bad script line", {"--headless", "--script", "{dir}/run.txt"}, "frames 1\nfly away\n", 2, "",
         "{dir}/run.txt:2: unknown command 'fly'"},
        {"screenshot without window", {"--headless", "--script", "{dir}/run.txt"}, "screenshot a.png\n", 2, "",
         "{dir}/run.txt:1: screenshot needs a window"},
        {"missing scene",
         {"--headless", "--frames", "1", "--assets", "{dir}/assets", "--scene", "Scenes/Nope.json", "--log",
          "{dir}/game.log"},
         "", 1, "", "{dir}/assets/Scenes/Nope.json", "{dir}/assets/Scenes/Nope.json"},
        {"unusable preference store",
         {"--headless", "--frames", "2", "--data-dir", "{dir}/run.txt", "--scene", "Scenes/Small.json"}, "frames 1\n",
         0, "", "preference store {dir}/run.txt/prefs.sqlite cannot be opened; playing without saves"},
        {"ten-line script", {"--headless", "--script", "{dir}/run.txt", "--seed", "7", "--scene", "Scenes/Small.json"},
         kTenLines, 0, "{\"name\":\"Play\"", ""},
        {"script command fails", {"--headless", "--script", "{dir}/run.txt", "--scene", "Scenes/Small.json"},
         "frames 2\npress Canvas/Gone\n", 1, "", "{dir}/run.txt:2: press: no object at 'Canvas/Gone'"},
        {"build scene list", {"--headless", "--frames", "3", "--assets", GA_SOURCE_ASSETS}, "", 0, "", ""},
    };
    for (const Case& c : cases) {
        Testing::TempDir dir;
        dir.Write("assets/Scenes/Small.json", kScene);
        if (!c.script.empty()) dir.Write("run.txt", c.script);
        auto expand = [&](std::string text) {
            for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.Path().string());
            return text;
        };
        std::vector<std::string> args{"--data-dir", (dir.Path() / "data").string()};
        bool hasAssets = false;
        for (const std::string& a : c.args) {
            args.push_back(expand(a));
            hasAssets |= a == "--assets";
        }
        if (!hasAssets) args.insert(args.begin(), {"--assets", (dir.Path() / "assets").string()});

        Outcome outcome = RunProgram(dir, args);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name << "\nstderr: " << outcome.err;
        EXPECT_NE(outcome.out.find(expand(c.out)), std::string::npos) << c.name << "\nstdout: " << outcome.out;
        EXPECT_NE(outcome.err.find(expand(c.err)), std::string::npos) << c.name << "\nstderr: " << outcome.err;
        if (!c.logText.empty()) {
            EXPECT_NE(ReadFile(dir.Path() / "game.log").find(expand(c.logText)), std::string::npos) << c.name;
        }
    }
}

TEST(Program, WindowedScriptSavesScreenshots) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
    Testing::TempDir dir;
    dir.Write("assets/Scenes/Small.json", kScene);
    dir.Write("run.txt", "frames 3\nscreenshot " + (dir.Path() / "shot.png").string() + "\ntap 540 960\ndump Canvas\n");
    Outcome outcome = RunProgram(dir,
                                 {"--assets", (dir.Path() / "assets").string(), "--scene", "Scenes/Small.json",
                                  "--data-dir", (dir.Path() / "data").string(), "--script", (dir.Path() / "run.txt").string()},
                                 "xvfb-run -a -s '-screen 0 1280x1024x24' ");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(ReadFile(dir.Path() / "shot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(outcome.out.rfind("{\"name\":\"Canvas\"", 0), 0u) << outcome.out;
}

}  // namespace
