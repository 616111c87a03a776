// Draws a scene in a 540x960 window with vsync off and reports the frame time (mean and 95th
// percentile), the CPU time of all its threads, the GL draw calls and the heap allocations of a warm frame. Two scenes: the shipped
// game at its garage choice (the door up, the hint shown) and the demo scene.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/render_frame --cores=2
//
// `--cores=N` keeps the process (and the software rasteriser's threads, started later) on the
// first N CPUs it may use, as a phone's two big cores would, and unless LP_NUM_THREADS is set
// tells llvmpipe to start N threads. The same by hand: `LP_NUM_THREADS=2 taskset -c 0,1 ...`.
// `--samples=N` asks the window for N samples a pixel (default: the game's); `--samples=0` draws
// without multisampling. `--screenshot=PREFIX` saves each scene's last frame as PREFIX-Game.png and PREFIX-Demo.png.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Types.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "render/Window.h"
#include "CountingAllocator.h"

namespace {

std::string screenshotPrefix;
int samples = Render::WindowOptions{}.samples;

constexpr int Frames = 600;
constexpr double Dt = 1.0 / 60.0;

struct SceneSetup {
    const char* name;
    const char* path;
    int warmFrames;  // until the scene stands still: the game's door has risen, its hint is up
};

// All of the process's threads, the rasteriser's included: on a busy machine it moves less than the
// wall-clock time.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Restricts this process to the first `count` CPUs of those it may use now; threads started
// afterwards (llvmpipe's) inherit it.
bool PinToCores(int count) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    return sched_setaffinity(0, sizeof chosen, &chosen) == 0;
}

void RenderFrame(benchmark::State& state, SceneSetup setup) {
    Engine::Log::SetConsole(false);
    App::RegisterAllTypes();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "garage-auction-render-bench";
    std::filesystem::remove_all(data);
    Engine::Platform::SetDataDir(data);
    Engine::Random::Seed(5);
    auto clock = std::make_shared<Engine::ManualClock>();
    Engine::WorldOptions options;
    options.assetsRoot = GA_DEFAULT_ASSETS;
    options.clock = clock;
    auto world = std::make_unique<Engine::World>(options);
    world->SetBuildScenes({setup.path});
    world->SetPrefs(std::make_unique<Engine::PreferenceStore>(Engine::PrefsFileIn(data)));
    Render::WindowOptions windowOptions;
    windowOptions.vsync = false;
    windowOptions.samples = samples;
    Render::Window window(windowOptions);
    if (!window.Ok()) {
        state.SkipWithError(("no window: " + window.Error()).c_str());
        return;
    }
    if (!world->LoadSceneNow(0)) {
        state.SkipWithError((std::string(setup.path) + " does not load").c_str());
        return;
    }
    Engine::ParticleEffect* sparks = world->FindFirst<Engine::ParticleEffect>();
    // The demo moves its slider every frame; the game's sliders have listeners as well.
    if (Engine::Slider* slider = world->FindFirst<Engine::Slider>()) slider->AddListener([](float) {});

    auto frame = [&](int index) {
        // Keep the demo's sparks in the air so every frame draws particles.
        if (sparks && index % 60 == 0) sparks->Play();
        window.PumpEvents(*world);
        clock->Advance(Dt);
        world->RunFrame(Dt);
        long before = Bench::HeapAllocations();
        window.Draw(*world);
        return Bench::HeapAllocations() - before;
    };
    for (int i = 0; i < setup.warmFrames; ++i) frame(i);

    std::vector<double> times;
    times.reserve(Frames);
    long drawAllocations = 0;
    long frameAllocations = 0;
    long drawCalls = 0;
    double cpuMs = 0.0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuMs();
        times.clear();
        drawAllocations = frameAllocations = drawCalls = 0;
        for (int i = 0; i < Frames; ++i) {
            long before = Bench::HeapAllocations();
            auto start = std::chrono::steady_clock::now();
            drawAllocations += frame(setup.warmFrames + i);
            auto end = std::chrono::steady_clock::now();
            frameAllocations += Bench::HeapAllocations() - before;
            drawCalls += window.LastFrameStats().drawCalls;
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        cpuMs = ProcessCpuMs() - cpuStart;
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0.0;
    for (double t : times) mean += t;
    mean /= double(times.size());
    double p95 = sorted[size_t(double(sorted.size() - 1) * 0.95)];
    const Render::FrameStats& stats = window.LastFrameStats();
    state.counters["mean_ms"] = mean;
    state.counters["p95_ms"] = p95;
    state.counters["fps"] = 1000.0 / mean;
    state.counters["cpu_ms_per_frame"] = cpuMs / Frames;
    state.counters["draws_per_frame"] = double(drawCalls) / Frames;
    state.counters["draw_allocs_per_frame"] = double(drawAllocations) / Frames;
    state.counters["frame_allocs_per_frame"] = double(frameAllocations) / Frames;
    std::printf("render_frame %s: %d frames at 540x960, mean %.3f ms (%.0f fps), p95 %.3f ms, CPU %.3f ms; "
                "%.1f draws per frame (%d meshes, %d UI quads in %d batches), %d samples a pixel; "
                "allocations per warm frame: %.3f in Draw, %.3f in the whole frame\n",
                setup.name, Frames, mean, 1000.0 / mean, p95, cpuMs / Frames, double(drawCalls) / Frames, stats.meshes,
                stats.uiQuads, stats.uiBatches, stats.samples, double(drawAllocations) / Frames, double(frameAllocations) / Frames);
    if (!screenshotPrefix.empty()) window.Screenshot(screenshotPrefix + "-" + setup.name + ".png");
    world.reset();
    std::filesystem::remove_all(data);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0) {
            screenshotPrefix = argv[i] + 13;
        } else if (std::strncmp(argv[i], "--samples=", 10) == 0) {
            samples = std::atoi(argv[i] + 10);
        } else if (std::strncmp(argv[i], "--cores=", 8) == 0) {
            int cores = std::atoi(argv[i] + 8);
            if (cores < 1 || !PinToCores(cores)) {
                std::fprintf(stderr, "render_frame: cannot keep to %s cores\n", argv[i] + 8);
                return 2;
            }
            setenv("LP_NUM_THREADS", argv[i] + 8, 0);
        } else {
            args.push_back(argv[i]);
        }
    }
    benchmark::RegisterBenchmark("RenderFrame/Game", RenderFrame, SceneSetup{"Game", "Scenes/Game.json", 180})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderFrame/Demo", RenderFrame, SceneSetup{"Demo", "Scenes/Demo.json", 120})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
