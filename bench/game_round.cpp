// The shipped game scene, headless at the default 1/60 s step on the real systems: a round
// restart (dispose, save, pool clear, reload), a whole round from the garage choice to the next
// garage, and the result screen's steady frames, which allocate nothing.
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/Types.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "CountingAllocator.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

struct Game {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::unique_ptr<Engine::World> world;
    std::filesystem::path data = std::filesystem::temp_directory_path() / "garage-auction-bench";

    Game() {
        Engine::Log::SetConsole(false);
        std::filesystem::remove_all(data);
        Engine::Platform::SetDataDir(data);
        Engine::Random::Seed(5);
        App::RegisterAllTypes();
        Engine::WorldOptions options;
        options.assetsRoot = GA_DEFAULT_ASSETS;
        options.clock = clock;
        world = std::make_unique<Engine::World>(options);
        world->SetBuildScenes({"Scenes/Game.json"});
        world->SetPrefs(std::make_unique<Engine::PreferenceStore>(data / "prefs.sqlite"));
        world->LoadSceneNow(0);
        Frames(3);
    }
    ~Game() {
        world.reset();
        std::filesystem::remove_all(data);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock->Advance(kStep);
            world->RunFrame(kStep);
        }
    }
    void Seconds(double s) { Frames(int(s / kStep + 0.5)); }
    void Press(const char* path) {
        if (Engine::SceneObject* o = world->Find(path))
            if (auto* b = o->GetComponent<Engine::Button>()) b->Click();
    }
    // A tap on whatever shows at an object's place, as a finger would.
    void TapAt(Engine::SceneObject* o) {
        const Engine::Camera* camera = Engine::Camera::Main();
        if (!o || !o->ActiveInHierarchy() || !camera) return;
        const glm::vec2 p = camera->WorldToScreenPoint(o->GetComponent<Engine::MeshRenderer>()->WorldBounds().center);
        world->GetInput().FeedPointer(true, p);
        world->GetInput().FeedPointer(false, p);
        Frames(1);
    }
    int Loads() const { return world->SceneLoadCount(); }
    // Frames until the scene has been reloaded; a round that is stuck is restarted after 10 s.
    void UntilReload() {
        const int loads = Loads();
        for (int i = 0; i < 600 && Loads() == loads; ++i) Frames(1);
        if (Loads() == loads) Tamrin::Bootstrap::GameRestart(0);
        Frames(1);
    }
    // The shown items of the round's garage, in their order under its items root.
    Engine::SceneObject* ShownItem(int index) {
        for (const auto& root : world->Roots()) {
            Engine::SceneObject* items = root->FindChild("Items");
            if (!items || root->Name().find("(Clone)") == std::string::npos) continue;
            for (size_t i = 0; i < items->ChildCount(); ++i)
                if (items->Child(i)->ActiveSelf() && index-- == 0) return items->Child(i);
        }
        return nullptr;
    }
};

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
        Tamrin::Bootstrap::GameRestart(0);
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
        game.Press("Canvas/Garage Choice/Content/Bid");
        game.Seconds(2.2);
        game.Press("Canvas/Auction/Content/Raise");
        game.Seconds(3.3);
        if (Tamrin::Bootstrap::GetCurrentGamestate() == Tamrin::EGamestate::ItemSelecting) {
            ++won;
            for (int i = 0; i < 3; ++i) game.TapAt(game.ShownItem(0));
            game.Seconds(1.2);  // the wait for the result
            const long before = Bench::HeapAllocations();
            game.Seconds(0.5);  // the result screen, confetti flying: steady frames
            allocations += Bench::HeapAllocations() - before;
            frames += 30;
            game.Press("Canvas/Result/Content/Next");
        } else {
            game.Press("Canvas/Auction/Content/Skip");
        }
        game.UntilReload();
    }
    state.counters["rounds/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["won"] = double(won) / double(state.iterations());
    state.counters["allocs/frame"] = double(allocations) / double(frames ? frames : 1);
}
BENCHMARK(BM_WholeRound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
