/*
 * Checks how argument lists become App::Options, without starting the program. Each test sends its
 * arguments through Parse and looks at the result: Ok() first, then either the options or the
 * error text. Accepted input covers the defaults, the separate and the joined way of giving a
 * value, and the validate command; refused input is a table of argument lists with the words their
 * error must contain.
 */
#include "app/CommandLine.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The list holds only real arguments, without the program's name in front. The views point at
// string literals, so they stay valid after the vector is gone.
App::ParsedCommandLine Parse(std::vector<std::string_view> args) { return App::ParseCommandLine(args); }

TEST(CommandLine, NoArgumentsOpensTheWindowWithDefaults) {
    auto parsed = Parse({});
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const App::Options& o = parsed.options;
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.vsync);
    EXPECT_EQ(o.windowWidth, 540);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_DOUBLE_EQ(o.frameDelta, 1.0 / 60.0);
    // Seed and frame limit can be absent, which is different from 0: these two checks ask whether
    // a value was given at all.
    EXPECT_FALSE(o.seed);
    EXPECT_FALSE(o.maxFrames);
    EXPECT_TRUE(o.script.empty() && o.dataDir.empty() && o.assets.empty() && o.logFile.empty() &&
                o.scene.empty());
}

TEST(CommandLine, ReadsEveryOption) {
    // Takes the largest seed that fits 32 bits, and mixes --assets=VALUE with options whose value
    // is the next argument. Asking for help does not end the reading: --version after it still
    // counts.
    auto parsed = Parse({"--headless", "--script", "run.txt", "--seed", "4294967295", "--data-dir", "/tmp/d",
                         "--assets=/opt/assets", "--log", "out.log", "--scene", "Scenes/Other.json",
                         "--frame-delta", "0.5", "--frames", "30", "--utc-start", "1700000000", "--no-vsync", "--help",
                         "--version"});
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    const App::Options& o = parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.help);
    EXPECT_TRUE(o.version);
    EXPECT_FALSE(o.vsync);
    EXPECT_EQ(o.script, "run.txt");
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assets, "/opt/assets");
    EXPECT_EQ(o.logFile, "out.log");
    EXPECT_EQ(o.scene, "Scenes/Other.json");
    EXPECT_DOUBLE_EQ(o.frameDelta, 0.5);
    EXPECT_EQ(o.maxFrames, 30);
    // An exact comparison is enough here, as a double holds whole numbers of this size without
    // rounding.
    EXPECT_EQ(o.utcStart, 1700000000.0);
}

// Covers both ways of passing the size, and shows that width comes first: 1280x720 is wider than
// high, 450x1050 the reverse.
TEST(CommandLine, ReadsTheWindowShape) {
    auto landscape = Parse({"--window", "1280x720", "--fullscreen"});
    ASSERT_TRUE(landscape.Ok()) << landscape.error;
    EXPECT_EQ(landscape.options.windowWidth, 1280);
    EXPECT_EQ(landscape.options.windowHeight, 720);
    EXPECT_TRUE(landscape.options.fullscreen);
    auto tall = Parse({"--window=450x1050"});
    ASSERT_TRUE(tall.Ok()) << tall.error;
    EXPECT_EQ(tall.options.windowWidth, 450);
    EXPECT_EQ(tall.options.windowHeight, 1050);
}

TEST(CommandLine, ValidateTakesItsSceneAsAnArgumentAnywhere) {
    auto plain = Parse({"validate"});
    ASSERT_TRUE(plain.Ok()) << plain.error;
    EXPECT_EQ(plain.options.command, "validate");
    EXPECT_TRUE(plain.options.scene.empty());
    // "/a" belongs to --assets, so the first free-standing word is validate; the one after it
    // becomes the scene, the same field that --scene fills.
    auto named = Parse({"--assets", "/a", "validate", "Scenes/Other.json"});
    ASSERT_TRUE(named.Ok()) << named.error;
    EXPECT_EQ(named.options.command, "validate");
    EXPECT_EQ(named.options.scene, "Scenes/Other.json");
    EXPECT_EQ(named.options.assets, "/a");
}

struct BadCase {
    std::vector<std::string_view> args;
    std::string message;  // a fragment the error must contain
};

TEST(CommandLine, RejectsBadInputWithAMessageNamingIt) {
    // A value starting with a minus sign, as in --seed -1, is read as the value and refused for
    // its range, not taken for another option. Numbers must be used up completely, so 12abc fails
    // although it starts with digits. Not-a-number has a row because it compares false with any
    // limit and could slip past a plain range check. For the window, 100 is under the smallest
    // side of 160 and 99999 over the largest of 16384.
    const BadCase cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"-x"}, "unknown option '-x'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--script"}, "option --script needs a value (FILE)"},
        {{"--headless", "--seed"}, "option --seed needs a value"},
        {{"--assets="}, "option --assets needs a value"},
        {{"--headless=1"}, "option --headless takes no value"},
        {{"--seed", "-1"}, "option --seed expects a whole number"},
        {{"--seed", "4294967296"}, "got '4294967296'"},
        {{"--seed", "12abc"}, "got '12abc'"},
        {{"--frame-delta", "0"}, "option --frame-delta expects seconds"},
        {{"--frame-delta", "nan"}, "option --frame-delta"},
        {{"--frame-delta", "2"}, "option --frame-delta"},
        {{"--frames", "-3"}, "option --frames expects a whole number"},
        {{"--frames", "1.5"}, "option --frames"},
        {{"--utc-start", "soon"}, "option --utc-start"},
        {{"--utc-start", "1e12"}, "option --utc-start expects seconds since 1970, from 0 to 253402300799"},
        {{"--utc-start", "-1"}, "option --utc-start expects seconds since 1970, from 0 to 253402300799"},
        {{"validate", "A.json", "B.json"}, "unexpected argument 'B.json'"},
        {{"--record"}, "option --record needs a value"},
        {{"--window", "1280"}, "option --window expects a size as WxH"},
        {{"--window", "1280x"}, "option --window expects a size as WxH"},
        {{"--window", "x720"}, "got 'x720'"},
        {{"--window", "1280X720"}, "got '1280X720'"},
        {{"--window", "-540x960"}, "option --window expects a size"},
        {{"--window", "100x960"}, "each side from 160 to 16384 pixels"},
        {{"--window", "540x99999"}, "each side from 160 to 16384 pixels"},
        {{"--window", "540x960x2"}, "got '540x960x2'"},
        {{"--fullscreen=1"}, "option --fullscreen takes no value"},
    };
    for (const BadCase& c : cases) {
        auto parsed = Parse(c.args);
        EXPECT_FALSE(parsed.Ok()) << c.args[0];
        // Many rows share the same first argument, so the failure text prints both the error
        // received and the one wanted to show which row it was.
        EXPECT_NE(parsed.error.find(c.message), std::string::npos)
            << "got: " << parsed.error << "\nwanted: " << c.message;
    }
}

}  // namespace
