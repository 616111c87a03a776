#pragma once
// The program's options. Parsing never exits or prints: it returns the options or a message.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace App {

struct Options {
    std::string command;  // "" plays; "validate" checks the scene (--scene or the positional SCENE)
    bool help = false;
    bool version = false;
    bool headless = false;
    bool vsync = true;
    int windowWidth = 540;  // windowed: the size the window opens at; it stays resizable
    int windowHeight = 960;
    bool windowGiven = false;  // --window was given: headless, the screen has that size too
    bool fullscreen = false;  // windowed: the desktop's whole screen instead
    double frameDelta = 1.0 / 60.0;  // headless: seconds of game and real time per frame
    std::optional<int> maxFrames;  // stop after this many frames
    std::optional<double> utcStart;  // headless: the simulated UTC clock's first reading
    std::filesystem::path script;  // empty: no script
    std::optional<uint32_t> seed;
    std::filesystem::path dataDir;  // empty: the XDG data folder
    std::filesystem::path assets;  // empty: the build's assets folder
    std::filesystem::path logFile;  // empty: console only
    std::string scene;  // replaces index 0 of the build's scene list; relative to the assets root
    std::filesystem::path record;  // empty: no session record
    std::filesystem::path replay;  // empty: play; else play this record back headless
    bool printMaps = false;  // at exit, the files mapped into the process (tools/startup-time.sh)
};

struct ParsedCommandLine {
    Options options;
    std::string error;  // empty when the command line was good
    bool Ok() const { return error.empty(); }
};

// `args` excludes the program name.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
// A UTC start, in seconds since 1970, that the date code handles: up to the end of year 9999.
bool IsUtcStart(double seconds);
std::string HelpText();
std::string VersionText();  // "garage-auction <version>"

}  // namespace App
