// The steady frame of a world with 1,000 live components: time per component callback
// (target: at most 25 ns) and heap allocations per frame (must be 0).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "CountingAllocator.h"

namespace {

constexpr double kDelta = 1.0 / 60.0;

class Spinner : public Engine::Component {
public:
    void Update() override { ++ticks; }
    long ticks = 0;
};

struct Fixture {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::unique_ptr<Engine::World> world;

    explicit Fixture(int components) {
        Engine::Registry::Component<Spinner>("FrameBenchSpinner");
        Engine::WorldOptions options;
        options.clock = clock;
        world = std::make_unique<Engine::World>(options);
        for (int i = 0; i < components; ++i) world->CreateObject("Spinner")->AddComponent<Spinner>();
        // Starts, call lists and any lazily made buffers settle in the first frames.
        for (int i = 0; i < 10; ++i) Frame();
    }
    void Frame() {
        clock->Advance(kDelta);
        world->RunFrame(kDelta);
    }
};

void SteadyFrame(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    Fixture fixture(components);
    const long allocationsBefore = Bench::HeapAllocations();
    for (auto _ : state) fixture.Frame();
    const long allocations = Bench::HeapAllocations() - allocationsBefore;

    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (components > 0)
        state.counters["per_component"] = benchmark::Counter(
            static_cast<double>(state.iterations()) * components, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (allocations != 0) state.SkipWithError("a steady frame allocated on the heap");
}
BENCHMARK(SteadyFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
