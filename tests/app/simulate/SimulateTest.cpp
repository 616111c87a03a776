// Whole rounds of the shipped game played by the simulator's players, in this process, checked
// against what the game's rules say those players must get.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/FrameLoop.h"
#include "app/ProgramRunner.h"
#include "app/simulate/Plot.h"
#include "app/simulate/Report.h"
#include "app/simulate/RunFolder.h"
#include "app/simulate/Simulate.h"
#include "engine/PreferenceStore.h"
#include "support/TestWorld.h"

namespace {

using App::Sim::EOutcome;
using App::Sim::EPolicy;
using App::Sim::RoundRecord;
using App::Sim::SimulateOptions;

// Fields not set here keep the defaults of SimulateOptions, among them the sale rule, players,
// jobs, frame step and assets. The fixed default seed makes a failing test repeatable.
SimulateOptions Options(EPolicy policy, int rounds, uint32_t seed = 3) {
    SimulateOptions o;
    o.policy.kind = policy;
    o.rounds = rounds;
    o.seed = seed;
    return o;
}

// Runs a simulation that must finish without errors and returns its records. The checks are EXPECT
// because gtest's fatal ones need a function returning void. Rounds count per player, so 6 rounds
// with 3 players must give 18 records.
std::vector<RoundRecord> Play(const SimulateOptions& o) {
    App::Sim::Simulation sim = App::Sim::Simulate(o);
    EXPECT_EQ(sim.error, "");
    EXPECT_EQ(sim.firstGameError, "");
    EXPECT_FALSE(sim.interrupted);
    EXPECT_EQ(sim.records.size(), size_t(o.rounds) * o.players);
    return sim.records;
}

// Read from the assets at run time, so the money expected by the pass test follows a change of the
// fee.
int32_t ShippedPassCost() {
    std::ifstream in(std::string(GA_SOURCE_ASSETS) + "/Resources/GameConfig.json");
    return nlohmann::json::parse(in)["fields"]["passCost"].get<int32_t>();
}

// The shipped assets with the game scene changed by `edit` (one text replacement), saved as
// Scenes/Edited.json.
struct EditedAssets {
    Testing::TempDir dir;
    // Takes a copy of all assets and leaves Game.json as it is beside the edited scene. The search
    // is by exact text, spacing included, and only the first match is replaced.
    EditedAssets(const std::string& from, const std::string& to) {
        namespace fs = std::filesystem;
        fs::copy(GA_SOURCE_ASSETS, dir.Path(), fs::copy_options::recursive);
        std::ifstream in(dir.Path() / "Scenes/Game.json");
        std::string scene((std::istreambuf_iterator<char>(in)), {});
        const size_t at = scene.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // A failed EXPECT does not stop the constructor, and replace would throw on npos, so an
        // unmatched text leaves the scene unedited and the test marked as failed.
        if (at != std::string::npos) scene.replace(at, from.size(), to);
        dir.Write("Scenes/Edited.json", scene);
    }
    SimulateOptions Options(EPolicy policy, int rounds) const {
        // The member hides the free function of the same name, hence the leading colons. The seed
        // stays at that function's default.
        SimulateOptions o = ::Options(policy, rounds);
        o.assets = dir.Path();
        o.scene = "Scenes/Edited.json";
        return o;
    }
};

TEST(Simulate, TheSameSeedPlaysTheSameRoundsAndAnotherSeedOthers) {
    // Policy and sale are both random, so the seed bears on the bidding and on the selling. The
    // two equal runs follow each other in one process, so state left over from the first would
    // show up as a difference.
    SimulateOptions o = Options(EPolicy::Random, 12, 11);
    o.sale = App::Sim::ESale::Random;
    const std::vector<RoundRecord> first = Play(o);
    EXPECT_EQ(Play(o), first);
    o.seed = 12;
    EXPECT_NE(Play(o), first);
}

// Each pass takes exactly the fee; the pass that would leave nothing is floored back to 1000.
TEST(Simulate, AlwaysPassLosesThePassFeeEachRoundUntilTheFloorFires) {
    const int32_t fee = ShippedPassCost();
    // Fatal because the fee is a divisor just below.
    ASSERT_GT(fee, 0);
    // Enough rounds to reach the floor and go a little past it. A fee of 300 gives 3 + 3 = 6
    // rounds: 700, 400, 100, floored to 1000, 700, 400. A single firing is expected at the end,
    // which holds for fees below 500; at 500 the floor would fire in rounds 2 and 4.
    const int rounds = 1000 / fee + 3;
    const std::vector<RoundRecord> records = Play(Options(EPolicy::AlwaysPass, rounds));
    int32_t money = 1000;  // a fresh save is given 1000 at its first round
    int floors = 0;
    for (const RoundRecord& r : records) {
        SCOPED_TRACE(r.round);
        EXPECT_EQ(r.outcome, EOutcome::Passed);
        EXPECT_EQ(r.moneyStart, money);
        // Money of exactly 0 counts as floored, while 1 is kept: with a fee of 50, a start of 50
        // ends at 1000 and a start of 51 ends at 1.
        const bool floored = money - fee < 1;
        EXPECT_EQ(r.moneyEnd, floored ? 1000 : money - fee);
        EXPECT_EQ(r.floorFirings, floored ? 1 : 0);
        floors += r.floorFirings;
        // The next round must start with what this one really ended with, so one wrong amount is
        // not reported again in every later round.
        money = r.moneyEnd;
    }
    EXPECT_EQ(floors, 1);
}

// With one bot, the bot always raises first (to two steps); after the player's raise to three
// steps it is left out of the next turn, so the player wins at three steps if it can raise.
TEST(Simulate, BidToLimitWithOneBotWinsOnlyWithALimitOfThreeSteps) {
    // One edited folder serves all three limits.
    const EditedAssets oneBot("\"_botCount\": 3", "\"_botCount\": 1");
    for (int limit : {1, 2, 3}) {
        SCOPED_TRACE(limit);
        SimulateOptions o = oneBot.Options(EPolicy::BidToLimit, 15);
        o.policy.limitSteps = limit;
        for (const RoundRecord& r : Play(o)) {
            SCOPED_TRACE(r.round);
            // With a step of 100 and a limit of 3: money 90 cannot open and passes, 300 opens but
            // is refused the raise to 300 and skips at 200, and 301 wins at 300. Money changes
            // from round to round, so the branch is chosen anew for each record.
            if (r.moneyStart < r.bidStep) {
                EXPECT_EQ(r.outcome, EOutcome::Passed);  // the bid button is out of reach
            } else if (limit < 3 || r.moneyStart <= 3 * r.bidStep) {
                // The game refuses a raise the money does not exceed.
                EXPECT_EQ(r.outcome, EOutcome::Skipped);
                EXPECT_EQ(r.finalBid, 2 * r.bidStep);
                EXPECT_EQ(r.moneyEnd, r.moneyStart);
            } else {
                // The closing money is left unchecked here, as it depends on what the won items
                // sell for.
                EXPECT_EQ(r.outcome, EOutcome::Won);
                EXPECT_EQ(r.finalBid, 3 * r.bidStep);
            }
        }
    }
}

// What each policy may and may not do, on the shipped scene's three bots.
TEST(Simulate, EachPolicyPlaysByItsOwnRule) {
    // Each rule is a lambda without captures, so it converts to a plain function pointer and
    // judges one record by itself.
    struct Case {
        EPolicy policy;
        bool (*holds)(const RoundRecord&);
    } cases[] = {
        {EPolicy::AlwaysPass, [](const RoundRecord& r) { return r.outcome == EOutcome::Passed; }},
        // The first bots' turn always raises, so the player skips at two steps, paying nothing.
        {EPolicy::AlwaysBidThenSkip,
         [](const RoundRecord& r) {
             return r.outcome == EOutcome::Skipped && r.finalBid == 2 * r.bidStep && r.moneyEnd == r.moneyStart;
         }},
        // It pays at most the garage's value, and it bids whenever the opening bid is within it.
        {EPolicy::ValueAware,
         [](const RoundRecord& r) {
             if (r.outcome == EOutcome::Won) return r.finalBid <= r.value;
             // A pass is right only if the opening bid is too dear. With a step of 100, a value of
             // 80 allows it, but a value and money of exactly 100 do not.
             if (r.outcome == EOutcome::Passed) return r.bidStep > r.value || r.bidStep > r.moneyStart;
             // What is left must be a skip that cost nothing, so a stuck round fails here too.
             return r.outcome == EOutcome::Skipped && r.moneyEnd == r.moneyStart;
         }},
        {EPolicy::Random, [](const RoundRecord& r) { return r.outcome != EOutcome::Stuck; }},
    };
    for (const Case& c : cases) {
        const std::vector<RoundRecord> records = Play(Options(c.policy, 25));
        // Goes by index because each record is compared with the one before. Records are in
        // (player, round) order, so that comparison makes sense only within one player's rounds.
        for (size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "policy " << int(c.policy) << ", round " << i);
            EXPECT_TRUE(c.holds(records[i])) << App::Sim::EncodeRecord(records[i]);
            EXPECT_EQ(records[i].errors, 0);
            if (i > 0) {
                EXPECT_EQ(records[i].moneyStart, records[i - 1].moneyEnd);  // the money carries over
            }
        }
    }
}

// Plays the same seed at the default step and at 1/60 of a second and compares whole records, so
// an outcome that depended on how many frames a wait takes would show.
TEST(Simulate, TheFrameStepChangesNoRound) {
    SimulateOptions o = Options(EPolicy::ValueAware, 20, 5);
    const std::vector<RoundRecord> coarse = Play(o);
    o.frameStep = 1.0 / 60.0;
    EXPECT_EQ(Play(o), coarse);
}

// Each player's rounds must depend on the options and the player, not on which process plays them
// or which finishes first.
TEST(Simulate, WorkerProcessesGiveTheSameRecordsAsOne) {
    SimulateOptions o = Options(EPolicy::Random, 6, 21);
    o.players = 3;
    const std::vector<RoundRecord> one = Play(o);
    o.jobs = 3;
    EXPECT_EQ(Play(o), one);
    // Players count from 0 and have 6 rounds each, so indices 0 to 5 are player 0's and index 6
    // opens player 1's.
    EXPECT_EQ(one[6].player, 1);  // in (player, round) order
}

TEST(Simulate, AnInterruptKeepsTheRoundsPlayedSoFar) {
    // Calls Simulate directly, because Play expects an uninterrupted run with the full number of
    // records.
    const SimulateOptions o = Options(EPolicy::AlwaysPass, 50);
    const App::Sim::Simulation sim = App::Sim::Simulate(o, [](long done, long) {
        // Asked for from the progress callback once 4 rounds are done; the record count below
        // shows that no fifth round is kept.
        if (done == 4) App::RequestInterrupt();
    });
    // The request is state of the whole process, so it is cleared before the checks and cannot
    // reach later simulations.
    App::ClearInterrupt();
    EXPECT_TRUE(sim.interrupted);
    EXPECT_EQ(sim.records.size(), 4u);
}

// A worker that dies takes the rounds it had not handed over with it: the report says it is partial.
TEST(Simulate, AKilledWorkerLeavesAReportMarkedPartial) {
    SimulateOptions o = Options(EPolicy::AlwaysPass, 400);
    o.players = 2;
    o.jobs = 2;
    const App::Sim::Simulation sim = App::Sim::Simulate(o, [](long done, long) {
        if (done != 1) return;
        // The run's children: both workers and the folder's watcher, which the run does without.
        std::ifstream children(fmt::format("/proc/self/task/{}/children", gettid()));
        for (pid_t child; children >> child;) kill(child, SIGKILL);
    });
    EXPECT_EQ(sim.error, "a worker process died of signal 9");
    EXPECT_LT(sim.records.size(), 800u);
    const App::Sim::Report report = App::Sim::Summarise(sim.records, o, sim.interrupted, !sim.error.empty());
    EXPECT_NE(App::Sim::FormatTable(report).find(fmt::format("s (partial, see the error below: {} of 800 rounds, by ",
                                                             sim.records.size())),
              std::string::npos)
        << App::Sim::FormatTable(report);
    EXPECT_EQ(nlohmann::json::parse(App::Sim::FormatJson(report))["partial"], true);
}

// Player 0 played all its rounds before the interrupt, player 1 four: beyond round 4 the
// percentiles across players would be player 0's alone.
TEST(SimulateReport, AnInterruptedReportFollowsTheMoneyOnlyAsFarAsEveryPlayerGot) {
    std::vector<RoundRecord> records;
    for (int player : {0, 1})
        for (int round = 0; round < (player == 0 ? 10 : 4); ++round) {
            RoundRecord r;
            r.player = player;
            r.round = round;
            r.outcome = EOutcome::Passed;
            r.moneyStart = 1000 - 50 * round - 10 * player;
            r.moneyEnd = r.moneyStart - 50;
            records.push_back(r);
        }
    SimulateOptions o;
    o.players = 3;
    o.rounds = 10;
    const App::Sim::Report report = App::Sim::Summarise(records, o, true);
    EXPECT_EQ(report.rows.back().rounds, 14);  // every round played still counts in the table
    ASSERT_EQ(report.trajectory.size(), 5u);
    for (const App::Sim::TrajectoryPoint& point : report.trajectory) EXPECT_EQ(point.players, 2) << point.round;
    const std::string table = App::Sim::FormatTable(report);
    EXPECT_NE(table.find("s (interrupted: 14 of 30 rounds, by 2 of 3 players)\n"), std::string::npos) << table;
    EXPECT_NE(table.find("money: 995.0 at the start, 795.0 after round 4 (p10 790, p50 790, p90 800, the last round "
                         "all 2 players reached)\n"),
              std::string::npos)
        << table;
}

// Each axis is marked at round numbers, whatever its ends.
TEST(SimulatePlot, AxisTicksAreRoundNumbersWithinTheAxis) {
    const struct {
        double lo, hi;
        bool whole;
        std::vector<double> ticks;
    } cases[] = {
        {0, 1000, true, {0, 200, 400, 600, 800, 1000}},
        {987.3, 1041.8, true, {1000, 1020, 1040}},
        {-350, 1210, true, {0, 500, 1000}},
        {-1234, 20, true, {-1000, -500, 0}},
        {0, 3, true, {0, 1, 2, 3}},
        {0, 1.2, true, {0, 1}},
        {0, 0.9, false, {0, 0.2, 0.4, 0.6000000000000001, 0.8}},
        {5, 5, true, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lo << ".." << c.hi);
        const std::vector<double> ticks = App::Sim::AxisTicks(c.lo, c.hi, 6, c.whole);
        EXPECT_EQ(ticks, c.ticks);
    }
}

// Whoever ends first, the players' saves go: the run removes its folder itself, and when the run
// is killed before it can, the process watching the folder does.
TEST(SimulateRunFolder, IsRemovedWhenTheRunEndsAlsoByAKill) {
    Testing::TempDir base;
    std::filesystem::path path;
    {
        App::Sim::RunFolder folder(base.Path());
        ASSERT_TRUE(folder.Ok());
        path = folder.Path();
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_GT(folder.Cleaner(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    // The watcher of a killed run is left an orphan; this process takes it in, to wait for it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t run = fork();
    ASSERT_NE(run, -1);
    if (run == 0) {
        close(report[0]);
        App::Sim::RunFolder folder(base.Path());
        std::ofstream(Engine::PrefsFileIn(folder.Path())) << "a player's save";
        const std::string said = fmt::format("{} {}\n", folder.Cleaner(), folder.Path().string());
        if (write(report[1], said.data(), said.size()) == ssize_t(said.size())) pause();
        _exit(1);
    }
    close(report[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; said.find('\n') == std::string::npos && (n = read(report[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    close(report[0]);
    std::istringstream fields(said);
    pid_t cleaner = -1;
    fields >> cleaner >> path;
    ASSERT_GT(cleaner, 0) << said;
    EXPECT_TRUE(std::filesystem::exists(Engine::PrefsFileIn(path)));
    kill(run, SIGKILL);
    EXPECT_EQ(waitpid(run, nullptr, 0), run);
    EXPECT_EQ(waitpid(cleaner, nullptr, 0), cleaner);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SimulateReport, SummarisesPerGarageAndOverall) {
    // The step is fixed at 100, so a final bid of 300 stands for 3 steps. A round's profit is its
    // end money minus its start money.
    auto round = [](const char* garage, EOutcome outcome, int32_t finalBid, int32_t start, int32_t end) {
        RoundRecord r;
        r.garage = garage;
        r.outcome = outcome;
        r.bidStep = 100;
        r.finalBid = finalBid;
        r.moneyStart = start;
        r.moneyEnd = end;
        return r;
    };
    // One player's five rounds in order: each start is the end of the round before, which the
    // trajectory checks below rely on.
    std::vector<RoundRecord> records = {
        round("Barn", EOutcome::Won, 300, 1000, 1400),  round("Barn", EOutcome::Skipped, 200, 1400, 1400),
        round("Shed", EOutcome::Passed, 0, 1400, 1350), round("Barn", EOutcome::Won, 500, 1350, 1050),
        round("Shed", EOutcome::Won, 400, 1050, 1250),
    };
    for (int i = 0; i < int(records.size()); ++i) records[i].round = i;
    records[2].floorFirings = 1;
    const App::Sim::Report report = App::Sim::Summarise(records, SimulateOptions{}, false);
    // Fatal, since the three rows are bound by index next. The garages come first and the row over
    // all rounds last.
    ASSERT_EQ(report.rows.size(), 3u);
    const App::Sim::Summary &barn = report.rows[0], &shed = report.rows[1], &all = report.rows[2];
    EXPECT_EQ(barn.name, "Barn");
    EXPECT_EQ(barn.rounds, 3);
    EXPECT_EQ(barn.won, 2);
    EXPECT_EQ(barn.skipped, 1);
    // Bids of 300, 200 and 500 are 3 + 2 + 5 steps over 3 rounds, so the skipped round's bid
    // counts too.
    EXPECT_DOUBLE_EQ(barn.finalBidSteps, 10.0 / 3.0);
    EXPECT_EQ(shed.passes, 1);
    EXPECT_EQ(shed.floorFirings, 1);
    EXPECT_EQ(all.name, "all");
    EXPECT_EQ(all.rounds, 5);
    // Profits 400, 0, -50, -300, 200: nearest-rank percentiles of the sorted list.
    EXPECT_EQ(all.profitP10, -300);
    // Sorted, the profits are -300, -50, 0, 200, 400. The ranks are 0.1, 0.5 and 0.9 times 5,
    // rounded up to 1, 3 and 5, which pick -300, 0 and 400.
    EXPECT_EQ(all.profitP50, 0);
    EXPECT_EQ(all.profitP90, 400);
    // The sum is 250 over 5 rounds.
    EXPECT_DOUBLE_EQ(all.profitMean, 50.0);
    // Two of the five rounds made money, the 400 and the 200; a profit of 0 does not count.
    EXPECT_DOUBLE_EQ(all.profitShare, 0.4);
    // One point more than there are rounds: the opening money, then the money after each round.
    // With a single player the median is that player's own amount.
    ASSERT_EQ(report.trajectory.size(), 6u);
    EXPECT_EQ(report.trajectory[0].p50, 1000);
    EXPECT_EQ(report.trajectory[5].p50, 1250);

    RoundRecord decoded;
    // A name with spaces and a digit has to survive the text form without being split into fields.
    records[0].garage = "Old Barn 2";
    ASSERT_TRUE(App::Sim::DecodeRecord(App::Sim::EncodeRecord(records[0]), decoded));
    EXPECT_EQ(decoded, records[0]);
}

TEST(SimulateCommand, WritesTheTableJsonCsvAndPlot) {
    Testing::TempDir dir;
    const std::string json = (dir.Path() / "r.json").string(), csv = (dir.Path() / "r.csv").string(),
                      plot = (dir.Path() / "r.png").string();
    // The views point into the path strings above, which must outlive args. The 0.9 belongs to the
    // policy before it, not to an option of its own.
    const std::vector<std::string_view> args = {"--policy", "value-aware", "0.9", "--rounds", "8", "--seed", "4",
                                                "--json", json, "--csv", csv, "--plot", plot};
    std::ostringstream out, err;
    // Fatal, as the files read below are only expected after a successful run.
    ASSERT_EQ(App::Sim::SimulateMain(args, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("policy value-aware 0.9"), std::string::npos) << out.str();
    // The newline and the space pin the match to a row that starts with "all".
    EXPECT_NE(out.str().find("\nall "), std::string::npos) << out.str();
    const nlohmann::json report = nlohmann::json::parse(Testing::ReadFile(json));
    EXPECT_EQ(report["garages"].back()["garage"], "all");
    EXPECT_EQ(report["garages"].back()["rounds"], 8);
    // Eight rounds plus the opening money.
    EXPECT_EQ(report["money"].size(), 9u);
    // rfind from position 0 can match only at the start, so this tests the header's first columns.
    EXPECT_EQ(Testing::ReadFile(csv).rfind("garage,rounds,", 0), 0u);
    // A PNG file opens with a non-text byte and then these three letters, hence the offset of 1.
    EXPECT_EQ(Testing::ReadFile(plot).substr(1, 3), "PNG");
}

// Said before any round is played: a run of hours should not end in "cannot write".
TEST(SimulateCommand, AnOutputThatCannotBeWrittenIsSaidBeforeTheRun) {
    Testing::TempDir dir;
    const std::string folder = dir.Path().string(), missing = folder + "/none/r.json";
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"--json", missing}, 1, "cannot write the JSON report " + missing + ": No such file or directory"},
        {{"--csv", folder}, 1, "cannot write the CSV table " + folder + ": Is a directory"},
        {{"--json", folder + "/r.txt", "--csv", folder + "/./r.txt"}, 2,
         folder + "/r.txt and " + folder + "/./r.txt are the same file; each report needs one of its own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string_view> args = {"--rounds", "3"};  // a run would print its table
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::ostringstream out, err;
        EXPECT_EQ(App::Sim::SimulateMain(args, out, err), c.exitCode);
        EXPECT_EQ(err.str(), "garage-auction simulate: " + c.message + "\n");
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/r.txt"));  // made to be sure it could be, and removed

    // A run that fails keeps the report of an earlier one, and leaves no empty one behind.
    dir.Write("old.csv", "the last run's table\n");
    std::ostringstream out, err;
    const std::string json = folder + "/new.json", csv = folder + "/old.csv";
    const std::vector<std::string_view> failing = {"--scene", "Scenes/None.json", "--json", json, "--csv", csv};
    EXPECT_EQ(App::Sim::SimulateMain(failing, out, err), 1);
    EXPECT_EQ(Testing::ReadFile(dir.Path() / "old.csv"), "the last run's table\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "new.json"));
}

// /dev/full takes the file's open and fails its writes, as a full disk does. (Of the suite
// "Simulate", as it plays rounds of the shipped scene.)
TEST(Simulate, AReportThatFailsToWriteIsOneLineAndExitCodeOne) {
    Testing::TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir.Path() / "full.png");
    const std::string plot = (dir.Path() / "full.png").string();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--json", "/dev/full"}, "cannot write the JSON report /dev/full: No space left on device"},
        {{"--csv", "/dev/full"}, "cannot write the CSV table /dev/full: No space left on device"},
        {{"--plot", plot}, "cannot write the plot " + plot + ": No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string_view> args = {"--rounds", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::ostringstream out, err;
        EXPECT_EQ(App::Sim::SimulateMain(args, out, err), 1);
        EXPECT_EQ(err.str(), "garage-auction simulate: " + c.message + "\n");
        EXPECT_NE(out.str().find("\nall "), std::string::npos);
    }
    std::ostream broken(nullptr);  // a stream whose every write fails
    std::ostringstream err;
    EXPECT_EQ(App::Sim::SimulateMain(std::vector<std::string_view>{"--rounds", "2"}, broken, err), 1);
    EXPECT_EQ(err.str(), "garage-auction simulate: cannot write the table to the standard output\n");

    // The program's own standard output, buffered until the end, onto a full device.
    const std::string command = Testing::Quote(GA_BINARY) + " simulate --rounds 2 >/dev/full 2>" +
                                Testing::Quote((dir.Path() / "err").string());
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(Testing::ReadFile(dir.Path() / "err"),
              "garage-auction simulate: cannot write the table to the standard output\n");
}

TEST(SimulateCommand, RejectsBadArgumentsWithAMessageNamingThem) {
    const struct {
        std::vector<std::string_view> args;
        std::string message;
    } cases[] = {
        {{"--policy", "greedy"}, "unknown policy 'greedy'"},
        {{"--policy", "bid-to-limit"}, "bid-to-limit expects a whole number"},
        {{"--policy", "bid-to-limit", "0"}, "of at least 1, got '0'"},
        {{"--policy", "value-aware", "-1"}, "policy value-aware expects a factor above 0, got '-1'"},
        {{"--policy", "value-aware", "-0.5", "--rounds", "3"}, "expects a factor above 0, got '-0.5'"},
        {{"--policy", "value-aware", "--rounds", "x"}, "option --rounds expects"},
        {{"--plot", "money.jpg"}, "option --plot draws a PNG; it needs a FILE.png, got 'money.jpg'"},
        {{"--plot", ".png"}, "got '.png'"},
        {{"--rounds", "0"}, "option --rounds expects a whole number from 1"},
        {{"--jobs", "x"}, "option --jobs expects"},
        {{"--frame-step", "0"}, "option --frame-step expects seconds"},
        {{"--sale", "cheapest"}, "option --sale expects highest or random"},
        {{"--json"}, "option --json needs a value"},
        {{"stray"}, "unexpected argument 'stray'"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(App::Sim::SimulateMain(c.args, out, err), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    std::ostringstream out, err;
    EXPECT_EQ(App::Sim::SimulateMain(std::vector<std::string_view>{"--scene", "Scenes/None.json"}, out, err), 1);
    EXPECT_NE(err.str().find("there is no scene Scenes/None.json"), std::string::npos) << err.str();
}

}  // namespace
