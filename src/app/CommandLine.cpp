/*
 * Turns command-line arguments into an Options value or a one-line error message, and builds the
 * help and version texts. One table of flags drives both sides: the parser looks each argument up
 * in it and calls the entry's apply function to check and store the value, and the help prints the
 * entries that have a description. An option added to the table is therefore parsed and documented
 * at once, while the script commands and exit codes in the help are fixed text to be kept in step
 * by hand. Parsing goes left to right and ends at the first error.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <functional>
#include <vector>

#include <fmt/core.h>

#include "analytics/pelorin/DateTimeHelpers.h"
#include "app/ParseNumber.h"

namespace App {

// Both ends are included. NaN fails both comparisons, so it is refused without a test of its own.
bool IsUtcStart(double seconds) {
    return seconds >= 0.0 && seconds <= static_cast<double>(Pelorin::Helpers::DateTime::MaxUnixSeconds);
}

namespace {

// Below this the cards and buttons cannot fit at any shape; above it no display exists.
constexpr int kMinWindowSide = 160;
constexpr int kMaxWindowSide = 16384;

// One option. The views and pointers refer to string literals, so entries can live as long as the
// program. An option without a valueName still gets its apply called, with an empty value.
struct Flag {
    std::string_view name;
    std::string_view shortName;  // "" when there is none
    const char* valueName;  // nullptr: takes no value
    const char* description;  // nullptr: a developer's option, left out of the help
    // Applies the value; returns an error message (without the option name) or "".
    std::function<std::string(Options&, std::string_view)> apply;
};

// Built on the first call and kept from then on, so the parser may hold a pointer to an entry. The
// order here is the order of the help.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--help", "-h", nullptr, "print this help and exit",
         [](Options& o, std::string_view) { o.help = true; return std::string(); }},
        {"--version", "-v", nullptr, "print the version and exit",
         [](Options& o, std::string_view) { o.version = true; return std::string(); }},
        {"--headless", "", nullptr, "run the frame loop without a window, on simulated time",
         [](Options& o, std::string_view) { o.headless = true; return std::string(); }},
        {"--no-vsync", "", nullptr, "windowed: no vsync and no frame cap, as fast as the machine draws (F3 shows the frame time)",
         [](Options& o, std::string_view) { o.vsync = false; return std::string(); }},
        {"--window", "", "WxH", "open the window at W by H pixels (default 540x960; any shape, and resizable); headless: a screen of that size",
         [](Options& o, std::string_view v) {
             // "800x600" splits at index 3 into "800" and "600". Both sides must parse and lie in
             // range before any option is written, so a refused size leaves the earlier one in
             // place.
             const size_t x = v.find('x');
             int width = 0;
             int height = 0;
             if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), width) ||
                 !ParseNumber(v.substr(x + 1), height) || width < kMinWindowSide || height < kMinWindowSide ||
                 width > kMaxWindowSide || height > kMaxWindowSide)
                 return fmt::format("expects a size as WxH, each side from {} to {} pixels", kMinWindowSide,
                                    kMaxWindowSide);
             o.windowWidth = width;
             o.windowHeight = height;
             // Needed because "--window 540x960" stores the same numbers as the defaults; the
             // sizes alone cannot tell whether a size was asked for.
             o.windowGiven = true;
             return std::string();
         }},
        {"--fullscreen", "", nullptr, "windowed: fill the desktop's whole screen",
         [](Options& o, std::string_view) { o.fullscreen = true; return std::string(); }},
        {"--script", "", "FILE", "run the commands of FILE, one a line, between frames",
         [](Options& o, std::string_view v) { o.script = std::string(v); return std::string(); }},
        {"--seed", "", "N", "seed the random generator (0 to 4294967295)",
         [](Options& o, std::string_view v) {
             uint32_t seed = 0;
             if (!ParseNumber(v, seed)) return std::string("expects a whole number from 0 to 4294967295");
             // The field is optional, so a seed of 0 is a real seed, distinct from none given.
             o.seed = seed;
             return std::string();
         }},
        {"--data-dir", "", "DIR", "folder of the preference store (default: the XDG data folder)",
         [](Options& o, std::string_view v) { o.dataDir = std::string(v); return std::string(); }},
        {"--assets", "", "DIR", "assets root (default: the build's assets folder)",
         [](Options& o, std::string_view v) { o.assets = std::string(v); return std::string(); }},
        {"--log", "", "FILE", "copy the log to FILE",
         [](Options& o, std::string_view v) { o.logFile = std::string(v); return std::string(); }},
        {"--scene", "", "PATH", "run this scene (relative to the assets root) as scene 0",
         [](Options& o, std::string_view v) { o.scene = std::string(v); return std::string(); }},
        {"--record", "", "FILE", "record the session's input (either mode) for --replay",
         [](Options& o, std::string_view v) { o.record = std::string(v); return std::string(); }},
        {"--replay", "", "FILE", "play a recorded session back headless (its own seed, scene and start)",
         [](Options& o, std::string_view v) { o.replay = std::string(v); return std::string(); }},
        {"--frame-delta", "", "S", "headless: seconds per frame (default 1/60)",
         [](Options& o, std::string_view v) {
             double delta = 0.0;
             // 0 is refused because frames of no length would never advance the simulated time; 1
             // is still accepted.
             if (!ParseFinite(v, delta) || delta <= 0.0 || delta > 1.0)
                 return std::string("expects seconds greater than 0 and at most 1");
             o.frameDelta = delta;
             return std::string();
         }},
        {"--frames", "", "N", "quit after N frames",
         [](Options& o, std::string_view v) {
             int frames = 0;
             if (!ParseNumber(v, frames) || frames < 0) return std::string("expects a whole number of at least 0");
             // 0 is a valid limit here; "no limit" is the empty optional, not a number.
             o.maxFrames = frames;
             return std::string();
         }},
        {"--utc-start", "", "SECONDS", "headless: the simulated UTC clock starts here (default: now)",
         [](Options& o, std::string_view v) {
             double start = 0.0;
             if (!ParseFinite(v, start) || !IsUtcStart(start))
                 return fmt::format("expects seconds since 1970, from 0 to {} (the end of year 9999)",
                                    Pelorin::Helpers::DateTime::MaxUnixSeconds);
             o.utcStart = start;
             return std::string();
         }},
        {"--print-maps", "", nullptr, nullptr,
         [](Options& o, std::string_view) { o.printMaps = true; return std::string(); }},
    };
    return flags;
}

}  // namespace

// On an error the result keeps the options applied before it, so check Ok() before using them. A
// repeated option overwrites the earlier value.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    ParsedCommandLine result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Only the first '=' splits, so "--script=a=b" gives the value "a=b". Short names are not
        // split: "-h=1" stays whole and is reported as an unknown option.
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const Flag* flag = nullptr;
        // The test for an empty shortName matters: without it an empty argument would match every
        // option that has no short form.
        for (const Flag& f : Flags())
            if (f.name == name || (!f.shortName.empty() && f.shortName == name)) flag = &f;
        // The subcommand, and its one positional argument: the scene, as --scene would name it.
        if (!flag && arg == "validate" && result.options.command.empty()) {
            // Options may come before the word as well as after it. A second "validate" no longer
            // matches here and is taken as the scene's name if none is set yet.
            result.options.command = "validate";
            continue;
        }
        // With a scene already set, by an earlier positional argument or by --scene, a further one
        // falls through to "unexpected argument".
        if (!flag && result.options.command == "validate" && !arg.starts_with("-") && result.options.scene.empty()) {
            result.options.scene = std::string(arg);
            continue;
        }
        if (!flag) {
            result.error = arg.starts_with("-") ? fmt::format("unknown option '{}'", arg)
                                                : fmt::format("unexpected argument '{}'", arg);
            return result;
        }
        std::string_view value;
        if (flag->valueName) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Steps past the value so that the loop does not read it as an option. A leading
                // dash is not special here: "--frames -1" hands "-1" to the range check, which
                // gives the more useful message.
                value = args[++i];
            } else {
                result.error = fmt::format("option {} needs a value ({})", name, flag->valueName);
                return result;
            }
            // Catches "--script=" as well as an empty next argument. An empty string in Options
            // means "not given", so storing one would silently drop the option.
            if (value.empty()) {
                result.error = fmt::format("option {} needs a value ({})", name, flag->valueName);
                return result;
            }
        } else if (inlineValue) {
            // Also reached by "--headless=", since the optional holds a value even when the text
            // after '=' is empty.
            result.error = fmt::format("option {} takes no value", name);
            return result;
        }
        if (std::string problem = flag->apply(result.options, value); !problem.empty()) {
            // The apply functions word their messages to fit this sentence: "option --frames
            // expects a whole number of at least 0, got 'x'".
            result.error = fmt::format("option {} {}, got '{}'", name, problem, value);
            return result;
        }
    }
    return result;
}

// Starts at 1 to leave out the program name. The local vector can go afterwards because the
// options and messages hold their own copies of the text.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}

std::string HelpText() {
    std::string text =
        "Usage: garage-auction [options]\n"
        "       garage-auction validate [SCENE] [--assets DIR]\n"
        "       garage-auction simulate [options]   many seeded rounds, statistics out (simulate --help)\n"
        "Without options, opens the game window.\n"
        "validate reads the scene (default: scene 0) and its templates without running them and lists\n"
        "every configuration error and warning, one a line with file, object path and field; exit code\n"
        "1 when there is an error.\n\nOptions:\n";
    for (const Flag& f : Flags()) {
        if (!f.description) continue;
        // Gives "-h, --help" or "--seed N". The column is padded to 22 characters; a longer entry
        // is not cut but pushes its description to the right.
        std::string left = f.valueName ? fmt::format("{} {}", f.name, f.valueName) : std::string(f.name);
        if (!f.shortName.empty()) left = fmt::format("{}, {}", f.shortName, left);
        text += fmt::format("  {:<22} {}\n", left, f.description);
    }
    text +=
        "\nScript commands (one a line; blank lines and lines starting with # are skipped):\n"
        "  wait SECONDS           run frames until that much loop time has passed\n"
        "  frames N               run N frames\n"
        "  tap X Y                press and release at reference pixels (origin top left, x 0 to\n"
        "                         1080, y 0 to 1920; a point off the screen is a script error),\n"
        "                         then run one frame\n"
        "  tap-at PATH            tap where the object at PATH shows (a widget's centre, or a\n"
        "                         scene object through the main camera), then run one frame\n"
        "  press PATH             click the button on the object at PATH (e.g. Canvas/Play)\n"
        "  focus 0|1              the application loses or gains focus\n"
        "  pause 0|1              the application resumes or pauses\n"
        "  screenshot FILE.png    save the last drawn frame (windowed only)\n"
        "  dump [PATH]            print the object at PATH (or the scene's roots) as one JSON line\n"
        "  quit                   quit (a script also quits after its last command)\n"
        "\nExit codes: 0 normal quit (also on Ctrl+C), 1 run-time error, 2 usage or script error.\n";
    return text;
}

std::string VersionText() { return std::string("garage-auction ") + GA_VERSION; }

}  // namespace App
