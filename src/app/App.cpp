#include "app/App.h"

#include <iostream>
#include <memory>
#include <random>

#include "app/BuildScenes.h"
#include "app/HeadlessLoop.h"
#include "app/Script.h"
#include "app/Types.h"
#include "app/WindowLoop.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace App {
namespace {

constexpr const char* kProgram = "garage-auction";

void OpenPrefs(Engine::World& world, std::ostream& err) {
    auto prefs = std::make_unique<Engine::PreferenceStore>(Engine::Platform::DataDir() / "prefs.sqlite");
    // The game still runs without saves: the player would rather play than see it refuse to start.
    // The store has logged why; this says what it means for the player.
    if (!prefs->Ok())
        err << kProgram << ": the preference store " << prefs->File().string()
            << " cannot be opened; playing without saves\n";
    world.SetPrefs(std::move(prefs));
}

}  // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.help) {
        out << HelpText();
        return kExitOk;
    }
    if (options.version) {
        out << VersionText() << '\n';
        return kExitOk;
    }

    // The whole script is checked before anything starts.
    std::unique_ptr<ScriptRunner> runner;
    if (!options.script.empty()) {
        Script script = LoadScript(options.script);
        if (script.Ok() && options.headless) script.error = CheckScriptForHeadless(script);
        if (!script.Ok()) {
            err << kProgram << ": " << script.error << '\n';
            return kExitUsage;
        }
        runner = std::make_unique<ScriptRunner>(std::move(script), ScriptHost{&out, nullptr});
    }

    if (!options.logFile.empty()) Engine::Log::CopyToFile(options.logFile.string());
    Engine::Random::Seed(options.seed ? *options.seed : std::random_device{}());
    RegisterAllTypes();
    if (!options.dataDir.empty()) Engine::Platform::SetDataDir(options.dataDir);

    Engine::WorldOptions worldOptions;
    worldOptions.assetsRoot = options.assets.empty() ? std::filesystem::path(GA_DEFAULT_ASSETS) : options.assets;
    std::shared_ptr<Engine::ManualClock> manualClock;
    if (options.headless) {
        manualClock = std::make_shared<Engine::ManualClock>();
        worldOptions.clock = manualClock;
    }
    // Taken before the world exists, so nothing reads the simulated UTC clock before it is set.
    double startUtc = options.utcStart ? *options.utcStart : Engine::Platform::UtcNow();
    std::unique_ptr<SimulatedUtc> simulatedUtc;
    if (manualClock) simulatedUtc = std::make_unique<SimulatedUtc>(manualClock, startUtc);

    Engine::World world(worldOptions);
    world.SetBuildScenes(BuildScenes(worldOptions.assetsRoot, options.scene));
    OpenPrefs(world, err);
    std::unique_ptr<WindowLoop> window;
    if (!options.headless) {
        WindowSettings settings;
        settings.script = runner.get();
        settings.maxFrames = options.maxFrames;
        settings.vsync = options.vsync;
        window = std::make_unique<WindowLoop>(settings);
        if (!window->Ok()) {
            err << kProgram << ": " << window->Error() << '\n';
            return kExitFailure;
        }
    }
    if (!world.LoadSceneNow(0)) {
        err << kProgram << ": cannot load scene '" << (worldOptions.assetsRoot / world.BuildScenes()[0]).string()
            << "'\n";
        return kExitFailure;
    }

    LoopResult result;
    if (options.headless) {
        HeadlessSettings settings;
        settings.script = runner.get();
        settings.maxFrames = options.maxFrames;
        settings.frameDelta = options.frameDelta;
        result = RunHeadlessLoop(world, *manualClock, settings);
    } else {
        result = window->Run(world);
    }
    if (!result.Ok()) {
        err << kProgram << ": " << result.error << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

int Main(int argc, const char* const* argv) {
    ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (!parsed.Ok()) {
        std::cerr << kProgram << ": " << parsed.error << " (see --help)\n";
        return kExitUsage;
    }
    return Run(parsed.options, std::cout, std::cerr);
}

}  // namespace App
