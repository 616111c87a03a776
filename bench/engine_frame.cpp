// The steady frame of a world with 1,000 live components: time per component callback
// (target: at most 25 ns) and heap allocations per frame (must be 0). SteadyFrame has every
// component tick; MixedFrame is a scene as games have them: most components define no Update,
// a few tick, ~50 colliders stand still (some touching) and one moves among them. Collision
// world start-up (the first collider and its step) is timed on its own, and so is the callback
// list behind every event, signal and button: one raise, and one subscribe with its unsubscribe.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/CallbackList.h"
#include "engine/Headless.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "CountingAllocator.h"

namespace {

constexpr double kDelta = 1.0 / 60.0;

class Spinner : public Engine::Component {
public:
    void Update() override { ++ticks; }
    long ticks = 0;
};

Engine::HeadlessSetup Setup() {
    Engine::HeadlessSetup setup;
    setup.frameStep = kDelta;
    return setup;
}

struct Fixture {
    Engine::HeadlessWorld driver{Setup()};
    Engine::World* world = &driver.World();

    explicit Fixture(int components) {
        Engine::Registry::Component<Spinner>("FrameBenchSpinner");
        for (int i = 0; i < components; ++i) world->CreateObject("Spinner")->AddComponent<Spinner>();
        // Starts, call lists and any lazily made buffers settle in the first frames.
        for (int i = 0; i < 10; ++i) Frame();
    }
    void Frame() { driver.Frame(); }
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

class Holder : public Engine::Component {
public:
    int value = 0;  // no phase of its own, like most of a scene's components
};

// Back and forth along a row of still colliders, touching one after another.
class Shuttle : public Engine::Component {
public:
    void Update() override {
        x += step;
        if (x > 25.0f || x < 0.0f) step = -step;
        GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
    }
    float x = 0.0f, step = 0.05f;
};

constexpr int kMixComponents = 1000;
constexpr int kMixTicking = 50;
constexpr int kMixColliders = 50;

struct MixedScene : Fixture {
    MixedScene() : Fixture(0) {
        Engine::Registry::Component<Holder>("FrameBenchHolder");
        Engine::Registry::Component<Shuttle>("FrameBenchShuttle");
        int made = 0;
        for (int i = 0; i < kMixColliders; ++i, ++made) {
            Engine::SceneObject* o = world->CreateObject("Crate");
            // Pairs half a unit apart: 25 still contacts along the shuttle's row and above it.
            o->GetTransform().SetLocalPosition({float(i / 2), i % 2 ? 0.5f : 0.0f, 0.0f});
            o->AddComponent<Engine::BoxCollider>();
        }
        Engine::SceneObject* shuttle = world->CreateObject("Shuttle");
        shuttle->AddComponent<Engine::SphereCollider>();
        shuttle->AddComponent<Shuttle>();
        made += 2;
        for (int i = 0; i < kMixTicking - 1; ++i, ++made) world->CreateObject("Spinner")->AddComponent<Spinner>();
        for (; made < kMixComponents; ++made) world->CreateObject("Holder")->AddComponent<Holder>();
        for (int i = 0; i < 10; ++i) Frame();
    }
};

void MixedFrame(benchmark::State& state) {
    MixedScene scene;
    const long allocationsBefore = Bench::HeapAllocations();
    for (auto _ : state) scene.Frame();
    const long allocations = Bench::HeapAllocations() - allocationsBefore;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMixComponents,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (allocations != 0) state.SkipWithError("a steady frame allocated on the heap");
}
BENCHMARK(MixedFrame)->Unit(benchmark::kMicrosecond);

void CallbackDispatch(benchmark::State& state) {
    Engine::CallbackList<int> list;
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i) list.Subscribe([&sum](int v) { sum += v; });
    const long allocationsBefore = Bench::HeapAllocations();
    for (auto _ : state) list.Raise(1);
    benchmark::DoNotOptimize(sum);
    const long allocations = Bench::HeapAllocations() - allocationsBefore;
    state.counters["allocs/raise"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("a raise allocated on the heap");
}
BENCHMARK(CallbackDispatch)->Arg(1)->Arg(8)->Unit(benchmark::kNanosecond);

void CallbackSubscribe(benchmark::State& state) {
    Engine::CallbackList<int> list;
    for (int i = 0; i < 8; ++i) list.Subscribe([](int) {});
    for (auto _ : state) list.Unsubscribe(list.Subscribe([](int) {}));
}
BENCHMARK(CallbackSubscribe)->Unit(benchmark::kNanosecond);

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// An empty world, its first (3D) collider and the step that brings it into a collision world.
// The first time in the process is what a start-up pays (fresh pages): its wall time and the
// resident memory it adds (kept until the world goes) are the "cold" counters.
void CollisionWorldStart(benchmark::State& state) {
    auto startWorld = [](Fixture& fixture) {
        fixture.world->CreateObject("Crate")->AddComponent<Engine::BoxCollider>();
        fixture.Frame();
    };
    static double coldMs = 0.0;
    static long coldKiB = 0;
    static bool cold = true;  // the benchmark runs this function more than once
    if (std::exchange(cold, false)) {
        Fixture fixture(0);
        const long before = ResidentKiB();
        const auto start = std::chrono::steady_clock::now();
        startWorld(fixture);
        coldMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        coldKiB = ResidentKiB() - before;
    }
    for (auto _ : state) {
        Fixture fixture(0);
        startWorld(fixture);
    }
    state.counters["cold_ms"] = coldMs;
    state.counters["cold_KiB"] = double(coldKiB);
}
BENCHMARK(CollisionWorldStart)->Unit(benchmark::kMillisecond);

// One raise of an event with eight listeners, as a signal of the game's is raised: the cost of
// taking the list it walks and calling through each entry.
void SignalDispatch(benchmark::State& state) {
    Engine::CallbackList<int> event;
    int sum = 0;
    for (int i = 0; i < 8; ++i) event.Subscribe([&sum](int value) { sum += value; });
    for (auto _ : state) {
        event.Raise(1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(SignalDispatch);

}  // namespace

BENCHMARK_MAIN();
