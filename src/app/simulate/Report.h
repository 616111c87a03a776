#pragma once
// The simulator's statistics, per garage template and overall, and their three written forms.
// Everything is computed from the round records in (player, round) order, so the same records
// give the same bytes however many processes played them.
#include <cstdint>
#include <string>
#include <vector>

#include "app/simulate/RoundDriver.h"
#include "app/simulate/SimulateOptions.h"

namespace App::Sim {

struct Summary {
    std::string name;  // a garage template, or "all"
    int rounds = 0;
    int passes = 0;
    int won = 0;
    int skipped = 0;
    int stuck = 0;  // rounds the game never finished; restarted
    double profitMean = 0.0;  // profit: the money a round ended with minus the money it started with
    int32_t profitP10 = 0, profitP50 = 0, profitP90 = 0;  // nearest-rank percentiles
    double profitShare = 0.0;  // rounds that ended with more money than they started with
    double finalBidSteps = 0.0;  // mean last bid of the auctions (won or skipped), in bid steps
    int floorFirings = 0;
    int errors = 0;  // error lines the game logged
};

// The money after each round, across the players who played it.
struct TrajectoryPoint {
    int round = 0;  // 0: the money the first round started with
    int players = 0;
    double mean = 0.0;
    int32_t p10 = 0, p50 = 0, p90 = 0;
};

struct Report {
    SimulateOptions options;
    bool interrupted = false;  // Ctrl+C: the rounds played so far
    bool partial = false;      // a player or a worker process failed: the rounds it handed over
    long roundsPlayed = 0;
    int playersPlayed = 0;  // players with at least one round
    std::vector<Summary> rows;  // templates by name, then "all"
    // Up to the last round every player who played reached, so each point, and the percentiles
    // across players, covers them all also when the run ended early.
    std::vector<TrajectoryPoint> trajectory;
    std::vector<int32_t> profits;  // every round's profit, in record order (for the histogram)
    bool Complete() const { return !interrupted && !partial; }
};

void SortRecords(std::vector<RoundRecord>& records);  // by player, then round
// `records` in (player, round) order.
Report Summarise(const std::vector<RoundRecord>& records, const SimulateOptions& options, bool interrupted,
                 bool partial = false);
std::string FormatTable(const Report& report);
std::string FormatJson(const Report& report);
std::string FormatCsv(const Report& report);

// One record as one text line and back, for the worker processes' pipes.
std::string EncodeRecord(const RoundRecord& record);
bool DecodeRecord(const std::string& line, RoundRecord& record);

}  // namespace App::Sim
