// The simulator on the shipped game scene: value-aware players at the default frame step
// (0.1 s), each player a fresh save playing 200 rounds. "rounds/s" is the wall-clock rate of
// the whole run; "rounds/s/job" that rate per worker process, which stays level while the
// machine has a free core per job.
#include <benchmark/benchmark.h>

#include "app/simulate/Simulate.h"

namespace {

void BM_SimulateValueAware(benchmark::State& state) {
    App::Sim::SimulateOptions options;
    options.policy.kind = App::Sim::EPolicy::ValueAware;
    options.rounds = 200;
    options.jobs = int(state.range(0));
    options.players = options.jobs;
    long rounds = 0;
    for (auto _ : state) {
        const App::Sim::Simulation sim = App::Sim::Simulate(options);
        if (!sim.error.empty()) state.SkipWithError(sim.error.c_str());
        rounds += long(sim.records.size());
    }
    state.counters["rounds/s"] = benchmark::Counter(double(rounds), benchmark::Counter::kIsRate);
    state.counters["rounds/s/job"] =
        benchmark::Counter(double(rounds) / double(options.jobs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateValueAware)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
