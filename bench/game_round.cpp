// The shipped game scene, headless at the default 1/60 s step on the real systems: a round
// restart (dispose, save, pool clear, reload), a whole round from the garage choice to the next
// garage, and the result screen's steady frames, which allocate nothing.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "GameDriver.h"

namespace {

using Bench::Game;

// Pass, the 0.5 s flight, and the restart into the next round's garage choice.
void BM_PassAndRestart(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        game.Press("Canvas/Garage Choice/Content/Pass");
        game.UntilReload();
    }
}
BENCHMARK(BM_PassAndRestart)->Unit(benchmark::kMillisecond);

// Only the restart: dispose, save, pool clear and the reload of the shipped scene.
void BM_RoundRestart(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        Tamrin::RoundView::Restart(0);
        game.Frames(1);
    }
}
BENCHMARK(BM_RoundRestart)->Unit(benchmark::kMillisecond);

// A whole round: bid, wait for a bot, raise, and if the garage is won the zoom, three sales, the
// result and the next garage; a garage the player cannot afford to raise on is skipped.
void BM_WholeRound(benchmark::State& state) {
    Game game;
    long allocations = 0, frames = 0, won = 0;
    for (auto _ : state) {
        won += game.PlayRound([&] {
            const long before = Bench::HeapAllocations();
            game.Seconds(0.5);  // the result screen, confetti flying: steady frames
            allocations += Bench::HeapAllocations() - before;
            frames += 30;
        });
    }
    state.counters["rounds/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["won"] = double(won) / double(state.iterations());
    state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
}
BENCHMARK(BM_WholeRound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
