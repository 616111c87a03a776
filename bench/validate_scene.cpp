// `validate` of the shipped scene, start to report (target: under 100 ms): reading the scene and
// every template below Resources, then every rule.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Types.h"
#include "app/validate/Validate.h"

namespace {

void BM_ValidateShippedScene(benchmark::State& state) {
    App::RegisterAllTypes();
    const std::filesystem::path assets = GA_DEFAULT_ASSETS;
    int errors = 0;
    for (auto _ : state) {
        App::ValidationReport report = App::ValidateScene(assets, "Scenes/Game.json");
        errors += report.Errors();
        benchmark::DoNotOptimize(report);
    }
    if (errors) state.SkipWithError("the shipped scene has errors");
}
BENCHMARK(BM_ValidateShippedScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
