#include "app/simulate/SimulateOptions.h"

#include <fmt/core.h>

#include "app/ParseNumber.h"

namespace App::Sim {
namespace {

constexpr int kMaxJobs = 256;

}  // namespace

ParsedSimulateOptions ParseSimulateOptions(std::span<const std::string_view> args) {
    ParsedSimulateOptions result;
    SimulateOptions& o = result.options;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = args[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            out = args[++i];
            return true;
        };
        std::string_view v;
        if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--policy") {
            if (!value(v)) return fail("option --policy needs a value (NAME)");
            if (v == "always-pass") {
                o.policy.kind = EPolicy::AlwaysPass;
            } else if (v == "always-bid-then-skip") {
                o.policy.kind = EPolicy::AlwaysBidThenSkip;
            } else if (v == "random") {
                o.policy.kind = EPolicy::Random;
            } else if (v == "bid-to-limit") {
                o.policy.kind = EPolicy::BidToLimit;
                std::string_view k;
                if (!value(k) || !ParseNumber(k, o.policy.limitSteps) || o.policy.limitSteps < 1)
                    return fail(fmt::format("policy bid-to-limit expects a whole number of bid steps of at least 1, got '{}'", k));
            } else if (v == "value-aware") {
                o.policy.kind = EPolicy::ValueAware;
                // The factor is optional: a following word that is not a number is the next option.
                // A negative number is a factor out of range, not an option.
                double number = 0.0;
                if (i + 1 < args.size() && (!args[i + 1].starts_with("-") || ParseNumber(args[i + 1], number))) {
                    const std::string_view f = args[++i];
                    if (!ParseFinite(f, o.policy.factor) || o.policy.factor <= 0.0)
                        return fail(fmt::format("policy value-aware expects a factor above 0, got '{}'", f));
                }
            } else {
                return fail(fmt::format("option --policy: unknown policy '{}' (always-pass, always-bid-then-skip, "
                                        "bid-to-limit K, value-aware [FACTOR], random)", v));
            }
        } else if (name == "--sale") {
            if (!value(v)) return fail("option --sale needs a value (highest|random)");
            if (v == "highest") o.sale = ESale::Highest;
            else if (v == "random") o.sale = ESale::Random;
            else return fail(fmt::format("option --sale expects highest or random, got '{}'", v));
        } else if (name == "--rounds" || name == "--players" || name == "--jobs") {
            int* target = name == "--rounds" ? &o.rounds : name == "--players" ? &o.players : &o.jobs;
            const int most = name == "--jobs" ? kMaxJobs : 100000000;
            if (!value(v)) return fail(fmt::format("option {} needs a value (N)", name));
            if (!ParseNumber(v, *target) || *target < 1 || *target > most)
                return fail(fmt::format("option {} expects a whole number from 1 to {}, got '{}'", name, most, v));
        } else if (name == "--seed") {
            if (!value(v)) return fail("option --seed needs a value (S)");
            if (!ParseNumber(v, o.seed)) return fail(fmt::format("option --seed expects a whole number from 0 to 4294967295, got '{}'", v));
        } else if (name == "--frame-step") {
            if (!value(v)) return fail("option --frame-step needs a value (S)");
            if (!ParseFinite(v, o.frameStep) || o.frameStep <= 0.0 || o.frameStep > 0.25)
                return fail(fmt::format("option --frame-step expects seconds above 0 and at most 0.25, got '{}'", v));
        } else if (name == "--scene" || name == "--assets" || name == "--json" || name == "--csv" || name == "--plot") {
            if (!value(v)) return fail(fmt::format("option {} needs a value", name));
            if (name == "--scene") o.scene = std::string(v);
            else if (name == "--assets") o.assets = std::string(v);
            else if (name == "--json") o.json = std::string(v);
            else if (name == "--csv") o.csv = std::string(v);
            else if (v.size() > 4 && v.ends_with(".png")) o.plot = std::string(v);
            else return fail(fmt::format("option --plot draws a PNG; it needs a FILE.png, got '{}'", v));
        } else {
            return fail(name.starts_with("-") ? fmt::format("simulate: unknown option '{}'", name)
                                              : fmt::format("simulate: unexpected argument '{}'", name));
        }
    }
    return result;
}

// The defaults in this text are typed by hand, so they must be changed together with the initial
// values in SimulateOptions and PolicySpec.
std::string SimulateHelpText() {
    return "Usage: garage-auction simulate [options]\n"
           "Plays whole rounds of the game scene headless, through the game's own systems, with a\n"
           "scripted player, and reports what the rounds earned.\n\nOptions:\n"
           "  --policy NAME [ARG]    how the player plays (default value-aware 1):\n"
           "                           always-pass            passes on every garage\n"
           "                           always-bid-then-skip   bids, then skips at the first bot raise\n"
           "                           bid-to-limit K         bids and raises while its bid stays at\n"
           "                                                  most K bid steps\n"
           "                           value-aware [FACTOR]   bids and raises while its bid stays at\n"
           "                                                  most FACTOR x the garage's real value\n"
           "                           random                 bids, raises and skips at random\n"
           "  --sale highest|random  which shown items the player taps to sell (default highest first)\n"
           "  --rounds N             rounds per player (default 100)\n"
           "  --players P            independent players, each from a fresh save (default 1)\n"
           "  --seed S               player p plays on seed S+p (default 1); same seed, same output\n"
           "  --jobs J               processes to spread the players over (default 1); the output is\n"
           "                         the same for any J\n"
           "  --frame-step S         seconds of game time per frame (default 0.1)\n"
           "  --scene PATH           play this scene (relative to the assets root) instead of the game\n"
           "  --assets DIR           assets root (default: the build's assets folder)\n"
           "  --json FILE            write the report as JSON\n"
           "  --csv FILE             write the report's table as CSV\n"
           "  --plot FILE.png        draw the money trajectory and the profit histogram\n"
           "  --help                 print this help\n"
           "\nEvery player starts from a fresh save in a temporary folder; the player's own save is\n"
           "never touched. Ctrl+C stops the run and reports the rounds played so far.\n";
}

// Only the two policies that take an argument print one, in the order the parser reads it.
std::string PolicyName(const PolicySpec& policy) {
    switch (policy.kind) {
        case EPolicy::AlwaysPass: return "always-pass";
        case EPolicy::AlwaysBidThenSkip: return "always-bid-then-skip";
        case EPolicy::BidToLimit: return fmt::format("bid-to-limit {}", policy.limitSteps);
        case EPolicy::ValueAware: return fmt::format("value-aware {}", policy.factor);
        case EPolicy::Random: return "random";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

}  // namespace App::Sim
