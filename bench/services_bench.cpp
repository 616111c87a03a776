// Pool round trips (take + return) and saving the player record through the preference store.
// Allocations are counted with a replaced global operator new; a warm round trip should make none.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "records/PlayerData.h"
#include "services/PlayerDataInstaller.h"
#include "services/PoolingSystem.h"
#include "services/SaveExtension.h"
#include "CountingAllocator.h"

namespace {

struct BenchWorld {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "services_bench";
    std::unique_ptr<Engine::World> world;
    BenchWorld() {
        Engine::Log::SetConsole(false);
        std::filesystem::create_directories(folder);
        Engine::WorldOptions options;
        options.assetsRoot = folder;
        options.clock = std::make_shared<Engine::ManualClock>();
        world = std::make_unique<Engine::World>(options);
    }
    ~BenchWorld() {
        world.reset();
        std::filesystem::remove_all(folder);
    }
};

void PoolRoundTrip(benchmark::State& state) {
    BenchWorld bench;
    Tamrin::PoolingSystem::Reset();
    Engine::SceneObject* coin = bench.world->CreateObject("Coin");
    Tamrin::PoolingSystem::InitPool(*coin, 16, false);
    // Warm: the first takes and returns may grow the scene's root list.
    for (int i = 0; i < 64; ++i) Tamrin::PoolingSystem::Pool(*Tamrin::PoolingSystem::GetObject(*coin));

    long before = Bench::HeapAllocations();
    for (auto _ : state) {
        Engine::SceneObject* copy = Tamrin::PoolingSystem::GetObject(*coin);
        Tamrin::PoolingSystem::Pool(*copy);
    }
    state.counters["allocations_per_round_trip"] =
        benchmark::Counter(double(Bench::HeapAllocations() - before) / double(state.iterations()));
    Tamrin::PoolingSystem::Reset();
}
BENCHMARK(PoolRoundTrip);

void SavePlayerRecord(benchmark::State& state) {
    BenchWorld bench;
    bench.world->SetPrefs(std::make_unique<Engine::PreferenceStore>(bench.folder / "prefs.db"));
    Tamrin::PlayerData record;
    int money = 1000;
    for (auto _ : state) {
        record.moneyCount(++money);  // a different text every time, as a real save writes
        Tamrin::SaveExtension<Tamrin::PlayerData>::Save(record, Tamrin::PlayerDataInstaller::saveKey);
    }
}
BENCHMARK(SavePlayerRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
