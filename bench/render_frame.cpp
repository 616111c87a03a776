// Draws the demo scene in a 540x960 window with vsync off and reports the frame time (mean and
// 95th percentile) and the heap allocations of a warm frame. Run under a display, for example
// `xvfb-run -a build/render_frame`; `--screenshot=FILE.png` also saves the last frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "demo/DemoComponents.h"
#include "engine/Particles.h"
#include "engine/Registry.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "render/Window.h"
#include "CountingAllocator.h"

namespace {
std::string screenshotPath;
}  // namespace

namespace {

constexpr int Frames = 600;
constexpr int WarmFrames = 120;
constexpr double Dt = 1.0 / 60.0;

void RenderFrame(benchmark::State& state) {
    Engine::RegisterEngineTypes();
    Demo::RegisterDemoTypes();
    auto clock = std::make_shared<Engine::ManualClock>();
    Engine::WorldOptions options;
    options.assetsRoot = GA_DEFAULT_ASSETS;
    options.clock = clock;
    Engine::World world(options);
    world.SetBuildScenes({"Scenes/Demo.json"});
    Render::WindowOptions windowOptions;
    windowOptions.vsync = false;
    Render::Window window(windowOptions);
    if (!window.Ok()) {
        state.SkipWithError(("no window: " + window.Error()).c_str());
        return;
    }
    if (!world.LoadSceneNow(0)) {
        state.SkipWithError("Scenes/Demo.json does not load");
        return;
    }
    Engine::ParticleEffect* sparks = world.FindFirst<Engine::ParticleEffect>();
    // The demo moves its slider every frame; the game's sliders have listeners as well.
    if (Engine::Slider* slider = world.FindFirst<Engine::Slider>()) slider->AddListener([](float) {});

    auto frame = [&](int index) {
        // Keep sparks in the air so every frame draws particles.
        if (sparks && index % 60 == 0) sparks->Play();
        window.PumpEvents(world);
        clock->Advance(Dt);
        world.RunFrame(Dt);
        long before = Bench::HeapAllocations();
        window.Draw(world);
        return Bench::HeapAllocations() - before;
    };
    for (int i = 0; i < WarmFrames; ++i) frame(i);

    std::vector<double> times;
    times.reserve(Frames);
    long drawAllocations = 0;
    long frameAllocations = 0;
    for (auto _ : state) {
        times.clear();
        drawAllocations = frameAllocations = 0;
        for (int i = 0; i < Frames; ++i) {
            long before = Bench::HeapAllocations();
            auto start = std::chrono::steady_clock::now();
            drawAllocations += frame(WarmFrames + i);
            auto end = std::chrono::steady_clock::now();
            frameAllocations += Bench::HeapAllocations() - before;
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0.0;
    for (double t : times) mean += t;
    mean /= double(times.size());
    double p95 = sorted[size_t(double(sorted.size() - 1) * 0.95)];
    state.counters["mean_ms"] = mean;
    state.counters["p95_ms"] = p95;
    state.counters["fps"] = 1000.0 / mean;
    state.counters["draw_allocs_per_frame"] = double(drawAllocations) / Frames;
    state.counters["frame_allocs_per_frame"] = double(frameAllocations) / Frames;
    std::printf("render_frame: %d frames at 540x960, mean %.3f ms (%.0f fps), p95 %.3f ms; "
                "allocations per warm frame: %.3f in Draw, %.3f in the whole frame\n",
                Frames, mean, 1000.0 / mean, p95, double(drawAllocations) / Frames,
                double(frameAllocations) / Frames);
    if (!screenshotPath.empty()) window.Screenshot(screenshotPath);
}
BENCHMARK(RenderFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0)
            screenshotPath = argv[i] + 13;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
