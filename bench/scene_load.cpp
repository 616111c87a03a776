// Loading a 500-object scene file over the running one (target: under 5 ms per load), once spelled
// out object by object and once placed from template instances.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
            // Doubled braces come out as single ones. For c = 3 this gives Prop3 at x 4.5, turned
            // by 30, with mesh 3 and a collider. Odd c get the collider, so four of the nine props
            // in a group have one.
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

// The same level from templates: a group template of nine prop instances, placed fifty times
// with an override each.
constexpr const char* kPropTemplate = R"({"template": {"name": "Prop", "components": [
  {"type": "MeshRenderer", "fields": {"mesh": "Box", "color": [0.7, 0.5, 0.3, 1]}}, {"type": "BoxCollider"}]}})";

// The instance path is the file's place under Resources without its extension, so it must match
// what TempAssets writes. Each prop overrides just its mesh, cycling through 0 to 5; colour and
// BoxCollider come from the prop template, so here all nine props have a collider.
std::string GroupTemplateJson() {
    std::string children;
    for (int c = 0; c < kChildrenPerRoot; ++c)
        children += fmt::format(
            R"({}{{"instance": "Bench/Prop", "name": "Prop{}", "position": [{}, 0.5, 0], "rotation": [0, {}, 0],)"
            R"( "overrides": [{{"type": "MeshRenderer", "fields": {{"mesh": {}}}}}]}})",
            c ? "," : "", c, c * 1.5, c * 10, c % 6);
    return R"({"template": {"name": "Group", "children": [)" + children + "]}}";
}

// Instances nest two deep: the scene places groups, and each group places props. The override
// reaches one prop through its name within the group, so r = 20 recolours Prop2 (20 % 9). Those
// names must match the ones GroupTemplateJson gives.
std::string InstancedSceneJson() {
    std::string objects;
    for (int r = 0; r < kRoots; ++r)
        objects += fmt::format(
            R"({}{{"instance": "Bench/Group", "name": "Group{}", "id": "group{}", "position": [0, 0, {}],)"
            R"( "overrides": [{{"path": "Prop{}", "type": "MeshRenderer", "fields": {{"color": [0.2, 0.4, 0.9, 1]}}}}]}})",
            r ? ",\n" : "", r, r, r * 3.0, r % kChildrenPerRoot);
    return "{\"objects\": [\n" + objects + "\n]}\n";
}

struct TempAssets {
    fs::path root;
    TempAssets() {
        // The random suffix gives each instance its own folder, so runs side by side do not
        // overwrite or delete each other's files.
        root = fs::temp_directory_path() / fmt::format("ga-scene-load-{}", std::random_device{}());
        fs::create_directories(root / "Scenes");
        fs::create_directories(root / "Resources" / "Bench");
        std::ofstream(root / "Scenes" / "Bench.json") << SceneJson();
        std::ofstream(root / "Scenes" / "Instanced.json") << InstancedSceneJson();
        std::ofstream(root / "Resources" / "Bench" / "Prop.json") << kPropTemplate;
        std::ofstream(root / "Resources" / "Bench" / "Group.json") << GroupTemplateJson();
    }
    ~TempAssets() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // in a destructor would end the program.
        fs::remove_all(root, ec);
    }
};

// Shared body of both benchmarks. The assets are declared before the world and so outlive it,
// which keeps the files in place for every load.
void LoadAndReplace(benchmark::State& state, const char* scene) {
    App::RegisterAllTypes();
    TempAssets assets;
    Engine::WorldOptions options;
    options.assetsRoot = assets.root;
    options.clock = std::make_shared<Engine::ManualClock>();
    Engine::World world(options);
    world.SetBuildScenes({scene});
    // This first load is not timed. It shows that the generated file works and fills the world, so
    // each timed load also has to replace a full scene.
    if (!world.LoadSceneNow(0)) {
        state.SkipWithError("the generated scene did not load");
        return;
    }
    size_t objects = 0;
    // A std::function, because the lambda needs a name to call itself for the children.
    std::function<void(const Engine::SceneObject&)> count = [&](const Engine::SceneObject& o) {
        ++objects;
        for (size_t i = 0; i < o.ChildCount(); ++i) count(*o.Child(i));
    };
    // Counted once, outside the timing. Both scenes should report 500, which for the instanced one
    // also shows that the nested templates were expanded.
    for (const auto& root : world.Roots()) count(*root);
    for (auto _ : state)
        if (!world.LoadSceneNow(0)) state.SkipWithError("the generated scene did not load");
    state.counters["objects"] = static_cast<double>(objects);
}

// BENCHMARK takes a function of the state alone, so this wrapper supplies the scene path.
void LoadAndReplaceScene(benchmark::State& state) { LoadAndReplace(state, "Scenes/Bench.json"); }
BENCHMARK(LoadAndReplaceScene)->Unit(benchmark::kMillisecond);

// Templates load once per path, so after the first load this is copying and overriding.
void LoadAndReplaceInstancedScene(benchmark::State& state) { LoadAndReplace(state, "Scenes/Instanced.json"); }
BENCHMARK(LoadAndReplaceInstancedScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
