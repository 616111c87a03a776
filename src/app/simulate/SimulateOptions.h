#pragma once
// The options of `garage-auction simulate`. Parsing never exits or prints.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace App::Sim {

enum class EPolicy { AlwaysPass, AlwaysBidThenSkip, BidToLimit, ValueAware, Random };
enum class ESale { Highest, Random };

struct PolicySpec {
    EPolicy kind = EPolicy::ValueAware;
    int32_t limitSteps = 3;  // bid-to-limit: the highest bid it makes, in bid steps
    double factor = 1.0;     // value-aware: the highest bid it makes, as a share of the real value
};

struct SimulateOptions {
    bool help = false;
    PolicySpec policy;
    ESale sale = ESale::Highest;
    int rounds = 100;  // per player
    int players = 1;   // independent players, each from a fresh save; player p plays on seed + p
    int jobs = 1;      // processes; players are dealt to them round-robin
    uint32_t seed = 1;
    double frameStep = 0.1;  // seconds of game time per frame
    std::string scene;  // empty: the shipped game scene; relative to the assets root
    std::filesystem::path assets;  // empty: the build's assets folder
    std::filesystem::path json, csv, plot;  // empty: not written
};

struct ParsedSimulateOptions {
    SimulateOptions options;
    std::string error;  // empty when the arguments were good
    bool Ok() const { return error.empty(); }
};

// `args` are the arguments after the word "simulate".
ParsedSimulateOptions ParseSimulateOptions(std::span<const std::string_view> args);
std::string SimulateHelpText();
std::string PolicyName(const PolicySpec& policy);  // as written on the command line, e.g. "bid-to-limit 2"

}  // namespace App::Sim
