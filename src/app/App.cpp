#include "app/App.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "app/BuildScenes.h"
#include "app/FrameLoop.h"
#include "app/HeadlessLoop.h"
#include "app/Script.h"
#include "app/Types.h"
#include "app/WindowLoop.h"
#include "app/simulate/Simulate.h"
#include "app/validate/Validate.h"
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

void OnInterruptSignal(int received) {
    RequestInterrupt();
    std::signal(received, SIG_DFL);
}

// Folders named on the command line that cannot be what they are for: usage errors, said before
// anything starts. "" when both are usable (a data folder that does not exist yet is made).
std::string CheckFolders(const Options& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!options.dataDir.empty() && fs::exists(options.dataDir, ec) && !fs::is_directory(options.dataDir, ec))
        return "option --data-dir names " + options.dataDir.string() + ", which is not a folder";
    if (!options.assets.empty()) {
        if (!fs::exists(options.assets, ec))
            return "option --assets names " + options.assets.string() + ", which does not exist";
        if (!fs::is_directory(options.assets, ec))
            return "option --assets names " + options.assets.string() + ", which is not a folder";
        fs::directory_iterator listing(options.assets, ec);
        if (ec) return "option --assets: cannot read the folder " + options.assets.string() + ": " + ec.message();
    }
    return {};
}

// Each file mapped into the process, once, in address order: the shared libraries a run loaded
// show here, also those opened at run time.
void PrintMappedFiles(std::ostream& out) {
    std::ifstream maps("/proc/self/maps");
    std::unordered_set<std::string> seen;
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find(" /");
        if (path == std::string::npos) continue;
        std::string file = line.substr(path + 1);
        if (seen.insert(file).second) out << file << '\n';
    }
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
    if (std::string problem = CheckFolders(options); !problem.empty()) {
        err << kProgram << ": " << problem << '\n';
        return kExitUsage;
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

    const std::filesystem::path assetsRoot =
        options.assets.empty() ? std::filesystem::path(GA_DEFAULT_ASSETS) : options.assets;
    if (options.assets.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(assetsRoot, ec)) {
            err << kProgram << ": the build's assets folder " << assetsRoot.string()
                << " is missing; name one with --assets DIR\n";
            return kExitFailure;
        }
    }
    const std::vector<std::string> buildScenes = BuildScenes(assetsRoot, options.scene);
    if (options.command == "validate") {
        RegisterAllTypes();
        return PrintReport(ValidateScene(assetsRoot, buildScenes[0]), buildScenes[0], out);
    }
    // Said here, once and in the player's terms; the loader's own line would repeat it.
    if (std::error_code ec; !std::filesystem::is_regular_file(assetsRoot / buildScenes[0], ec)) {
        err << kProgram << ": there is no scene " << buildScenes[0] << " in the assets folder " << assetsRoot.string()
            << '\n';
        return kExitFailure;
    }

    if (!options.logFile.empty()) Engine::Log::CopyToFile(options.logFile.string());
    Engine::Random::Seed(options.seed ? *options.seed : std::random_device{}());
    RegisterAllTypes();
    if (!options.dataDir.empty()) Engine::Platform::SetDataDir(options.dataDir);

    Engine::WorldOptions worldOptions;
    worldOptions.assetsRoot = assetsRoot;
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
    world.SetBuildScenes(buildScenes);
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
        err << kProgram << ": scene " << buildScenes[0] << " did not load (the error above says why)\n";
        return kExitFailure;
    }

    LoopResult result;
    if (options.headless) {
        // A headless run shows nothing, so without this it looks the same as a hang.
        if (!runner && !options.maxFrames)
            err << kProgram << ": running headless until interrupted (Ctrl+C); --frames N or --script FILE end the run\n";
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
    // The first Ctrl+C quits as the window's close button does (the game saves on quit); the
    // handler then steps aside, so a second one ends a game that no longer answers.
    std::signal(SIGINT, OnInterruptSignal);
    std::signal(SIGTERM, OnInterruptSignal);
    if (argc > 1 && std::string_view(argv[1]) == "simulate") {
        const std::vector<std::string_view> args(argv + 2, argv + argc);
        return Sim::SimulateMain(args, std::cout, std::cerr);
    }
    ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (!parsed.Ok()) {
        std::cerr << kProgram << ": " << parsed.error << " (see --help)\n";
        return kExitUsage;
    }
    const int code = Run(parsed.options, std::cout, std::cerr);
    if (parsed.options.printMaps) PrintMappedFiles(std::cout);
    return code;
}

}  // namespace App
