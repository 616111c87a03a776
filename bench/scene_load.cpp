// Loading a 500-object scene file over the running one (target: under 5 ms per load).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "app/Types.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRoots = 50;
constexpr int kChildrenPerRoot = 9;  // 50 * (1 + 9) = 500 objects

// Something like a level: groups of props, each with a renderer, half of them with colliders.
std::string SceneJson() {
    std::string objects;
    for (int r = 0; r < kRoots; ++r) {
        std::string children;
        for (int c = 0; c < kChildrenPerRoot; ++c) {
            children += fmt::format(
                R"({}{{"name": "Prop{}", "position": [{}, 0.5, {}], "rotation": [0, {}, 0], "components": [)"
                R"({{"type": "MeshRenderer", "fields": {{"mesh": {}, "color": [0.7, 0.5, 0.3, 1]}}}})"
                R"({}]}})",
                c ? "," : "", c, c * 1.5, r * 2.0, c * 10, c % 6, c % 2 ? R"(, {"type": "BoxCollider"})" : "");
        }
        objects += fmt::format(R"({}{{"name": "Group{}", "id": "group{}", "position": [0, 0, {}], "children": [{}]}})",
                               r ? ",\n" : "", r, r, r * 3.0, children);
    }
    return "{\"objects\": [\n" + objects + "\n]}\n";
}

struct TempAssets {
    fs::path root;
    TempAssets() {
        root = fs::temp_directory_path() / fmt::format("ga-scene-load-{}", std::random_device{}());
        fs::create_directories(root / "Scenes");
        std::ofstream(root / "Scenes" / "Bench.json") << SceneJson();
    }
    ~TempAssets() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void LoadAndReplaceScene(benchmark::State& state) {
    App::RegisterAllTypes();
    TempAssets assets;
    Engine::WorldOptions options;
    options.assetsRoot = assets.root;
    options.clock = std::make_shared<Engine::ManualClock>();
    Engine::World world(options);
    world.SetBuildScenes({"Scenes/Bench.json"});
    if (!world.LoadSceneNow(0)) {
        state.SkipWithError("the generated scene did not load");
        return;
    }
    for (auto _ : state)
        if (!world.LoadSceneNow(0)) state.SkipWithError("the generated scene did not load");
    state.counters["objects"] = kRoots * (1 + kChildrenPerRoot);
}
BENCHMARK(LoadAndReplaceScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
