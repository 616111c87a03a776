/*
 * Turns the records of played rounds into a Report, writes that report as a text table, JSON or
 * CSV, and converts single records to and from lines of text. Summarise expects its records in the
 * order SortRecords gives, because it recognises the end of a player's run by the change of
 * player. It feeds each record to a Gather for its garage and to one for the total, then builds
 * the money trajectory up to the last round that every player present reached. The formatters only
 * read the finished report.
 */
#include "app/simulate/Report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace App::Sim {
namespace {

// Nearest rank, without interpolation, so the result is a value that occurred. Of ten values p90
// is the ninth; of five, p50 has rank ceil(2.5) = 3, the third. The input must be in ascending
// order.
int32_t Percentile(const std::vector<int32_t>& sorted, int percent) {
    if (sorted.empty()) return 0;
    const size_t rank = size_t(std::ceil(double(percent) / 100.0 * double(sorted.size())));
    // The clamp keeps the rank within 1..size, so that 0 percent gives the smallest value instead
    // of an index below zero.
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Running totals for one row of the report: Add once per round, then Finish once. The sums stay
// integers until Finish divides them, so rounding does not build up over many rounds.
struct Gather {
    Summary row;
    std::vector<int32_t> profits;
    int64_t profitSum = 0;
    int64_t stepSum = 0;  // in hundredths of a step, so the mean is exact
    int auctions = 0;
    int gains = 0;

    void Add(const RoundRecord& r) {
        ++row.rounds;
        switch (r.outcome) {
            case EOutcome::Passed: ++row.passes; break;
            case EOutcome::Skipped: ++row.skipped; break;
            case EOutcome::Won: ++row.won; break;
            case EOutcome::Stuck: ++row.stuck; break;
        }
        // Only auctions that were won or given up count towards the mean final bid; passed and
        // stuck rounds do not. The check on the step also prevents a division by zero.
        if ((r.outcome == EOutcome::Won || r.outcome == EOutcome::Skipped) && r.bidStep > 0) {
            ++auctions;
            // Widened and multiplied before the division, so the fraction survives: a bid of 250
            // with a step of 100 is stored as 250, meaning 2.5 steps.
            stepSum += int64_t{r.finalBid} * 100 / r.bidStep;
        }
        // Subtracted in 64 bits, where two 32-bit amounts cannot overflow; the difference itself
        // has to fit in 32 bits.
        const int32_t profit = int32_t(int64_t{r.moneyEnd} - r.moneyStart);
        profits.push_back(profit);
        profitSum += profit;
        if (profit > 0) ++gains;
        row.floorFirings += r.floorFirings;
        row.errors += r.errors;
    }
    Summary Finish() {
        // Percentile needs the sorted order, so this comes before the three calls below.
        std::sort(profits.begin(), profits.end());
        // Without any rounds, as in the total of an empty run, the division is skipped and the
        // fields keep their initial values.
        if (row.rounds) {
            row.profitMean = double(profitSum) / row.rounds;
            row.profitShare = double(gains) / row.rounds;
        }
        row.profitP10 = Percentile(profits, 10);
        row.profitP50 = Percentile(profits, 50);
        row.profitP90 = Percentile(profits, 90);
        if (auctions) row.finalBidSteps = double(stepSum) / 100.0 / auctions;
        return row;
    }
};

// Cut at `lastRound`: beyond it some of the players are missing, and the percentiles across
// players would describe the few who got further.
std::vector<TrajectoryPoint> Trajectory(const std::vector<RoundRecord>& records, int lastRound) {
    // Index 0 is the money before the first round, and index n the money after n rounds.
    std::vector<std::vector<int32_t>> money;  // by round: each player's money after it
    auto at = [&](size_t round) -> std::vector<int32_t>& {
        if (money.size() <= round) money.resize(round + 1);
        return money[round];
    };
    for (const RoundRecord& r : records) {
        // lastRound is a count and rounds start at 0, so a count of 7 keeps rounds 0 to 6.
        if (r.round >= lastRound) continue;
        // A player's first round gives two entries, its starting money here and its result below.
        // With two rounds a player therefore adds to indexes 0, 1 and 2.
        if (r.round == 0) at(0).push_back(r.moneyStart);
        at(size_t(r.round) + 1).push_back(r.moneyEnd);
    }
    std::vector<TrajectoryPoint> points;
    for (size_t i = 0; i < money.size(); ++i) {
        std::vector<int32_t>& m = money[i];
        if (m.empty()) continue;
        int64_t sum = 0;
        for (int32_t v : m) sum += v;
        std::sort(m.begin(), m.end());
        // The sort just before is for the percentiles; the mean comes from a 64-bit sum, which
        // large amounts of money do not overflow.
        points.push_back({int(i), int(m.size()), double(sum) / double(m.size()), Percentile(m, 10), Percentile(m, 50),
                          Percentile(m, 90)});
    }
    return points;
}

}  // namespace

// By player, then by round, as Summarise needs. Records with the same player and round keep the
// order they came in.
void SortRecords(std::vector<RoundRecord>& records) {
    std::stable_sort(records.begin(), records.end(), [](const RoundRecord& a, const RoundRecord& b) {
        return a.player != b.player ? a.player < b.player : a.round < b.round;
    });
}

Report Summarise(const std::vector<RoundRecord>& records, const SimulateOptions& options, bool interrupted,
                 bool partial) {
    Report report;
    report.options = options;
    report.interrupted = interrupted;
    report.partial = partial;
    report.roundsPlayed = long(records.size());
    // Rounds each player played: records run by player, each player's rounds from 0 on.
    int fewestRounds = records.empty() ? 0 : options.rounds;
    // A record is a player's last when the next one belongs to somebody else or there is none. Its
    // round plus 1 is the number that player finished: last rounds 9 and 6 give 10 and 7, so the
    // trajectory stops after 7.
    for (size_t i = 0; i < records.size(); ++i)
        if (i + 1 == records.size() || records[i + 1].player != records[i].player) {
            ++report.playersPlayed;
            fewestRounds = std::min(fewestRounds, records[i].round + 1);
        }
    // A sorted map, so the garages come out in name order however the rounds were played.
    std::map<std::string, Gather> byGarage;
    Gather all;
    all.row.name = "all";
    for (const RoundRecord& r : records) {
        // Rounds without a garage are grouped under a visible name, so that they still have a row
        // and the garage rows add up to the total.
        Gather& g = byGarage[r.garage.empty() ? "(none)" : r.garage];
        g.row.name = r.garage.empty() ? "(none)" : r.garage;
        g.Add(r);
        all.Add(r);
        // Kept in record order for the histogram; each Gather sorts a copy of its own.
        report.profits.push_back(int32_t(int64_t{r.moneyEnd} - r.moneyStart));
    }
    for (auto& [name, g] : byGarage) report.rows.push_back(g.Finish());
    // The total must be the last row, because FormatTable takes its closing lines from there. It
    // is added even when there are no records, so the rows are never empty.
    report.rows.push_back(all.Finish());
    report.trajectory = Trajectory(records, fewestRounds);
    return report;
}

std::string FormatTable(const Report& report) {
    const SimulateOptions& o = report.options;
    std::string played;
    // A run that stopped early says so in the heading, with what was played against what was asked
    // for; a complete one adds nothing.
    if (!report.Complete())
        played = fmt::format(" ({}: {} of {} rounds, by {} of {} players)",
                             report.partial ? "partial, see the error below" : "interrupted", report.roundsPlayed,
                             long(o.players) * o.rounds, report.playersPlayed, o.players);
    std::string out = fmt::format("policy {}, sale {}, {} player(s) x {} round(s), seed {}, frame step {} s{}\n",
                                  PolicyName(o.policy), o.sale == ESale::Highest ? "highest" : "random", o.players,
                                  o.rounds, o.seed, o.frameStep, played);
    out += fmt::format("{:<16} {:>7} {:>7} {:>6} {:>7} {:>9} {:>7} {:>7} {:>7} {:>7} {:>6} {:>6}\n", "garage", "rounds",
                       "passes", "won", "skipped", "profit", "p10", "p50", "p90", "gain%", "steps", "floor");
    // The widths here match those of the heading above and have to change together with them. The
    // share of gains is stored as a fraction and multiplied by 100 only for this table.
    for (const Summary& s : report.rows)
        out += fmt::format("{:<16} {:>7} {:>7} {:>6} {:>7} {:>9.1f} {:>7} {:>7} {:>7} {:>7.1f} {:>6.2f} {:>6}\n", s.name,
                           s.rounds, s.passes, s.won, s.skipped, s.profitMean, s.profitP10, s.profitP50, s.profitP90,
                           s.profitShare * 100.0, s.finalBidSteps, s.floorFirings);
    const Summary& all = report.rows.back();
    // Stuck rounds and errors have no column, so they get a line of their own, and only when there
    // were some.
    if (all.stuck) out += fmt::format("{} round(s) never finished and were restarted\n", all.stuck);
    if (all.errors) out += fmt::format("the game logged {} error line(s)\n", all.errors);
    if (!report.trajectory.empty()) {
        const TrajectoryPoint& first = report.trajectory.front();
        const TrajectoryPoint& last = report.trajectory.back();
        // The note at the end appears only for an incomplete run with at least two players at the
        // last point, where some may have played further than the round shown.
        out += fmt::format("money: {:.1f} at the start, {:.1f} after round {} (p10 {}, p50 {}, p90 {}{})\n",
                           first.mean, last.mean, last.round, last.p10, last.p50, last.p90,
                           report.Complete() || last.players < 2
                               ? ""
                               : fmt::format(", the last round all {} players reached", last.players));
    }
    return out;
}

std::string FormatJson(const Report& report) {
    using Json = nlohmann::ordered_json;
    // The ordered kind of JSON object keeps its keys in the order they are added, so the output
    // follows the sequence of these statements.
    const SimulateOptions& o = report.options;
    Json json;
    json["policy"] = PolicyName(o.policy);
    json["sale"] = o.sale == ESale::Highest ? "highest" : "random";
    json["players"] = o.players;
    json["rounds"] = o.rounds;
    json["seed"] = o.seed;
    json["frameStep"] = o.frameStep;
    json["interrupted"] = report.interrupted;
    json["partial"] = report.partial;
    json["roundsPlayed"] = report.roundsPlayed;
    json["playersPlayed"] = report.playersPlayed;
    Json rows = Json::array();
    // Shares stay fractions here, and stuck rounds and errors are given for each garage, unlike in
    // the table.
    for (const Summary& s : report.rows)
        rows.push_back({{"garage", s.name},
                        {"rounds", s.rounds},
                        {"passes", s.passes},
                        {"won", s.won},
                        {"skipped", s.skipped},
                        {"stuck", s.stuck},
                        {"profitMean", s.profitMean},
                        {"profitP10", s.profitP10},
                        {"profitP50", s.profitP50},
                        {"profitP90", s.profitP90},
                        {"profitShare", s.profitShare},
                        {"meanFinalBidSteps", s.finalBidSteps},
                        {"floorFirings", s.floorFirings},
                        {"errors", s.errors}});
    json["garages"] = rows;
    Json trajectory = Json::array();
    for (const TrajectoryPoint& p : report.trajectory)
        trajectory.push_back({{"round", p.round}, {"players", p.players}, {"mean", p.mean}, {"p10", p.p10},
                              {"p50", p.p50}, {"p90", p.p90}});
    json["money"] = trajectory;
    return json.dump(2) + "\n";
}

std::string FormatCsv(const Report& report) {
    std::string out =
        "garage,rounds,passes,won,skipped,stuck,profit_mean,profit_p10,profit_p50,profit_p90,profit_share,"
        "mean_final_bid_steps,floor_firings,errors\n";
    // The values must stay in the order of the column names above, since nothing else ties the two
    // together.
    for (const Summary& s : report.rows)
        out += fmt::format("{},{},{},{},{},{},{:.3f},{},{},{},{:.4f},{:.3f},{},{}\n", s.name, s.rounds, s.passes, s.won,
                           s.skipped, s.stuck, s.profitMean, s.profitP10, s.profitP50, s.profitP90, s.profitShare,
                           s.finalBidSteps, s.floorFirings, s.errors);
    return out;
}

// The name comes last, after its length in bytes, so it may contain spaces: "Old Barn" is written
// as "8 Old Barn". The outcome is written as its number, so both sides must agree on the enum's
// order.
std::string EncodeRecord(const RoundRecord& r) {
    return fmt::format("{} {} {} {} {} {} {} {} {} {} {} {}\n", r.player, r.round, int(r.outcome), r.bidStep, r.value,
                       r.finalBid, r.moneyStart, r.moneyEnd, r.floorFirings, r.errors, r.garage.size(), r.garage);
}

// Reads the fields in the order EncodeRecord writes them. On false, r may already be partly
// overwritten and should not be used.
bool DecodeRecord(const std::string& line, RoundRecord& r) {
    std::istringstream in(line);
    int outcome = 0;
    size_t length = 0;
    if (!(in >> r.player >> r.round >> outcome >> r.bidStep >> r.value >> r.finalBid >> r.moneyStart >> r.moneyEnd >>
          r.floorFirings >> r.errors >> length))
        return false;
    // Checked before the cast, so that a number outside 0..Stuck does not become an outcome. One
    // added after Stuck would be refused here until this limit moves.
    if (outcome < 0 || outcome > int(EOutcome::Stuck)) return false;
    r.outcome = EOutcome(outcome);
    in.get();  // the space before the name
    r.garage.resize(length);
    // Takes exactly the stated number of bytes, where >> would stop at the first space. A line
    // that ends too soon is refused, and an empty name needs no read.
    if (length && !in.read(r.garage.data(), std::streamsize(length))) return false;
    return true;
}

}  // namespace App::Sim
