// The framework's hot paths: a state's update and physics passes (0 heap allocations; target
// under 5 ns per system above a bare virtual call) and a full state change with 10 restarting
// systems and panels (target under 20 us).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "framework/FrameworkTypes.h"
#include "framework/GameState.h"
#include "framework/GameStateInstaller.h"
#include "framework/GameSystem.h"
#include "framework/RoundView.h"
#include "ui/UIScreen.h"
#include "CountingAllocator.h"

namespace {

using Tamrin::EGamestate;
// Sizes the generated scene and divides the per-system counters, so the two stay in step when it
// changes.
constexpr int kSystems = 10;

// Every N makes a distinct class, which lets each system in the scene have its own registered type
// name. Implementing all four phase interfaces puts one object in the init, update, fixed update
// and dispose passes, and the bare increment keeps the body tiny, so the timings mostly show the
// cost of dispatch.
template <int N>
class Counter : public Tamrin::GameSystem,
                public Tamrin::IIniting,
                public Tamrin::IUpdating,
                public Tamrin::IFixedUpdating,
                public Tamrin::IDisposing {
public:
    void OnInit() override { ++ticks; }
    void OnUpdate() override { ++ticks; }
    void OnFixedUpdate() override { ++ticks; }
    void OnDispose() override { ++ticks; }
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Tamrin::GameSystem>(*this); }
    long ticks = 0;
};

// The fold over the comma operator registers Counter<0> as "Counter0", Counter<1> as "Counter1"
// and so on. The names must match those Systems() writes into the scene.
template <int... N>
void RegisterCounters(std::integer_sequence<int, N...>) {
    (Engine::Registry::Component<Counter<N>>("Counter" + std::to_string(N)), ...);
}

// Builds the JSON list of one state's child objects. With first = 10 it yields objects S0 to S9
// carrying Counter10 to Counter19; the comma goes before each entry except the first.
std::string Systems(int first) {
    std::string out;
    for (int i = 0; i < kSystems; ++i)
        out += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) + R"(", "components": [{"type": "Counter)" +
               std::to_string(first + i) + R"("}]})";
    return out;
}

// Two restarting states that may change into each other, 10 systems each, one panel each.
std::string Scene() {
    auto panel = [](int type) {
        return R"({"name": "P)" + std::to_string(type) + R"(", "components": [{"type": "UIScreen", "fields": {"type": )" +
               std::to_string(type) + R"(, "useBackground": true}}], "children": [{"name": "Content"}]})";
    };
    // `first` is the number of the state's first counter type, and `other` is the single state it
    // may change into.
    auto state = [](int type, int other, int first) {
        return R"({"name": "State)" + std::to_string(type) +
               R"(", "components": [{"type": "GameStateSetuper", "fields": {"type": )" + std::to_string(type) +
               R"(, "isRestarting": true, "allowedTransitions": [)" + std::to_string(other) + R"(]}}], "children": [)" +
               Systems(first) + "]}";
    };
    // State 1 gets counters 0 to 9 and state 2 gets 10 to 19, so the two share no system type. The
    // round starts in state 1.
    return R"({"objects": [
      {"name": "Background", "id": "bg", "components": [{"type": "Image"}]},
      {"name": "UI", "components": [{"type": "UIManager", "fields": {"backgroundScreen": {"ref": "bg"}}}]},
      )" + panel(1) + "," + panel(2) + R"(,
      {"name": "States", "children": [)" +
           state(1, 2, 0) + "," + state(2, 1, kSystems) + R"(]},
      {"name": "Installers", "components": [{"type": "GameStateInstaller", "fields": {"getFromScene": true, "firstGameState": 1}},
                                            {"type": "InjectionsInstaller"}]},
      {"name": "Boot", "components": [{"type": "Bootstrap", "fields": {"config": {"asset": "GameConfig"}}}]}]})";
}

// The state machine's own current state, as the installer built it; null before it has one.
Tamrin::GameState* CurrentState(Engine::World& world) {
    const auto* installer = world.FindFirst<Tamrin::GameStateInstaller>();
    return installer && installer->Fsm() ? installer->Fsm()->State() : nullptr;
}

// Writes the generated scene and an empty config to a temporary folder, then loads them into a
// headless world. Each benchmark builds its own.
struct Fixture {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "ga-framework-bench";
    std::unique_ptr<Engine::HeadlessWorld> driver;
    Engine::World* world = nullptr;

    Fixture() {
        Engine::Log::SetConsole(false);
        Engine::RegisterEngineTypes();
        Tamrin::RegisterFrameworkTypes();
        // Twenty types, ten for each of the two states; registration has to come before the scene
        // that names them is loaded.
        RegisterCounters(std::make_integer_sequence<int, 2 * kSystems>{});
        Tamrin::RoundView::StartAfresh();
        std::filesystem::create_directories(root / "Scenes");
        std::filesystem::create_directories(root / "Resources");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the scene is loaded.
        std::ofstream(root / "Scenes" / "Bench.json") << Scene();
        std::ofstream(root / "Resources" / "GameConfig.json") << R"({"asset": "GameConfig", "fields": {}})";
        Engine::HeadlessSetup setup;
        setup.assetsRoot = root;
        driver = std::make_unique<Engine::HeadlessWorld>(setup);
        world = &driver->World();
        // The console is off, so errors raised while loading are collected here and printed if no
        // state comes up.
        Engine::Log::LogCapture log;
        world->LoadSceneFile(root / "Scenes" / "Bench.json");
        if (!CurrentState(*world) || !CurrentState(*world)->UpdateSystems()) {
            for (const auto& e : log.Errors()) std::fprintf(stderr, "%s\n", e.c_str());
            std::abort();
        }
        driver->Frame();  // arms the first state
    }
    ~Fixture() {
        // The world goes first, before the static round state is reset and its asset folder is
        // deleted.
        driver.reset();
        Tamrin::RoundView::StartAfresh();
        std::filesystem::remove_all(root);
    }
    Tamrin::GameState& Current() { return *CurrentState(*world); }
};

void BM_BareVirtualCall(benchmark::State& state) {
    Fixture f;
    // A copy of the pointer list, so the loop measures only the virtual calls and not the state's
    // own pass around them.
    std::vector<Tamrin::IUpdating*> systems = *f.Current().UpdateSystems();
    for (auto _ : state)
        for (Tamrin::IUpdating* s : systems) s->OnUpdate();
    // Inverting the rate gives time divided by calls: 1,000,000 iterations in 0.02 s are
    // 10,000,000 calls, or 2 ns each.
    state.counters["ns_per_system"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSystems,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareVirtualCall);

// One body serves both passes; the flag is resolved at compile time, so no branch is added to the
// timed loop.
template <bool Fixed>
void BM_Pass(benchmark::State& state) {
    Fixture f;
    Tamrin::GameState& current = f.Current();
    // An unarmed state would have fewer systems to call and give a flattering time, so the run is
    // marked as failed instead.
    if (!current.UpdateSystems() || current.UpdateSystems()->size() != kSystems) {
        state.SkipWithError("state not armed");
        return;
    }
    const long before = Bench::HeapAllocations();
    for (auto _ : state) {
        if constexpr (Fixed) current.RunFixedUpdate();
        else current.RunUpdate();
    }
    const long allocations = Bench::HeapAllocations() - before;
    // The total for the whole run, not per iteration, so even a single allocation shows.
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["ns_per_system"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSystems,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (allocations != 0) state.SkipWithError("the pass allocated");
}
BENCHMARK(BM_Pass<false>)->Name("BM_RunUpdate");
BENCHMARK(BM_Pass<true>)->Name("BM_RunFixedUpdate");

// Deactivate (10 disposes), transition with its log line, activate (panels, 10 inits) and the
// deferred arming step.
void BM_StateChange(benchmark::State& state) {
    Fixture f;
    // Each state allows only the other as its target, so the direction has to flip on every
    // iteration.
    bool toSecond = true;
    for (auto _ : state) {
        Tamrin::Bootstrap::ChangeGameState(toSecond ? EGamestate::GarageSelecting : EGamestate::Loading);
        // No frame runs in this loop, so the queued arming step is drained here and counts towards
        // the measured change.
        f.world->GetQueue().Drain();
        toSecond = !toSecond;
    }
    if (f.Current().UpdateSystems()->size() != kSystems) state.SkipWithError("state not armed after the change");
}
BENCHMARK(BM_StateChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
