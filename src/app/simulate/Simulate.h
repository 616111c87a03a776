#pragma once
// `garage-auction simulate`: many seeded rounds through the game's own systems, statistics out.
//
// Seeds: player p (0-based) plays all of its rounds on the game's generator seeded with S+p,
// from a fresh save. With --jobs J the players are dealt round-robin to J worker processes
// (player p to worker p mod J); their round records are merged in (player, round) order, so
// the report is the same for any J.
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/simulate/Report.h"
#include "app/simulate/RoundDriver.h"
#include "app/simulate/SimulateOptions.h"

namespace App::Sim {

struct Simulation {
    std::vector<RoundRecord> records;  // in (player, round) order
    bool interrupted = false;  // stopped by Ctrl+C (App::RequestInterrupt) before the end
    std::string error;  // empty when every player could play
    std::string firstGameError;  // the first error line the game logged, if any
};

// Called after each round with the rounds done so far and the rounds asked for.
using Progress = std::function<void(long done, long total)>;

// Runs the players in this process (jobs 1) or in worker processes.
Simulation Simulate(const SimulateOptions& options, const Progress& progress = {});

// The subcommand: `args` are the words after "simulate". The table goes to `out`, the progress
// bar (on a terminal) and messages to `err`. Exit codes as the program's.
int SimulateMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace App::Sim
