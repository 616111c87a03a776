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
#include "app/Folders.h"
#include "app/FrameLoop.h"
#include "app/HeadlessLoop.h"
#include "app/Script.h"
#include "app/Session.h"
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
#include "services/PlayerDataInstaller.h"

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
    if (!options.dataDir.empty())
        if (std::string problem = CheckDataFolder(options.dataDir); !problem.empty()) return problem;
    return options.assets.empty() ? std::string() : CheckAssetsFolder(options.assets);
}

// What a record sets itself: the replay starts as the session did.
std::string CheckReplayOptions(const Options& options) {
    if (!options.script.empty()) return "--replay plays the record's input; it takes no --script";
    if (options.seed || !options.scene.empty() || options.utcStart)
        return "--replay takes the seed, the scene and the UTC start from the record";
    return {};
}

// A replay without --data-dir must not touch the player's own saves: it plays in a folder of its
// own, gone afterwards.
class ScratchDataDir {
public:
    ScratchDataDir() {
        std::error_code ec;
        for (std::random_device entropy; path_.empty() || std::filesystem::exists(path_, ec);)
            path_ = std::filesystem::temp_directory_path(ec) / ("garage-auction-replay-" + std::to_string(entropy()));
        std::filesystem::create_directories(path_, ec);
    }
    ~ScratchDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

void RestoreSavedRecord(Engine::World& world, const std::optional<std::string>& saved) {
    if (saved)
        world.GetPrefs().SetString(Tamrin::PlayerDataInstaller::saveKey, *saved);
    else
        world.GetPrefs().DeleteKey(Tamrin::PlayerDataInstaller::saveKey);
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

    // A replay brings its own seed, scene and start; the record is checked whole before anything starts.
    std::optional<Session> replay;
    if (!options.replay.empty()) {
        std::string problem = CheckReplayOptions(options);
        if (problem.empty()) {
            replay = LoadSession(options.replay);
            problem = replay->error;
        }
        if (!problem.empty()) {
            err << kProgram << ": " << problem << '\n';
            return kExitUsage;
        }
    }
    const bool headless = options.headless || replay;

    // The whole script is checked before anything starts.
    std::unique_ptr<ScriptRunner> runner;
    if (!options.script.empty()) {
        Script script = LoadScript(options.script);
        if (script.Ok() && headless) script.error = CheckScriptForHeadless(script);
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
    const std::vector<std::string> buildScenes = BuildScenes(assetsRoot, replay ? replay->start.scene : options.scene);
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
    const uint32_t seed = replay ? replay->start.seed : options.seed ? *options.seed : std::random_device{}();
    Engine::Random::Seed(seed);
    RegisterAllTypes();
    std::unique_ptr<ScratchDataDir> scratch;
    if (replay && options.dataDir.empty()) scratch = std::make_unique<ScratchDataDir>();
    if (!options.dataDir.empty() || scratch) Engine::Platform::SetDataDir(scratch ? scratch->Path() : options.dataDir);

    Engine::WorldOptions worldOptions;
    worldOptions.assetsRoot = assetsRoot;
    std::shared_ptr<Engine::ManualClock> manualClock;
    std::shared_ptr<FrameClock> frameClock;
    if (headless) {
        manualClock = std::make_shared<Engine::ManualClock>();
        if (replay) manualClock->Set(replay->start.clock);
        worldOptions.clock = manualClock;
    } else if (!options.record.empty()) {
        frameClock = std::make_shared<FrameClock>();
        worldOptions.clock = frameClock;
    }
    // Taken before the world exists, so nothing reads the simulated UTC clock before it is set.
    double startUtc = replay            ? replay->start.utcStart
                      : options.utcStart ? *options.utcStart
                                         : Engine::Platform::UtcNow();
    std::unique_ptr<SimulatedUtc> simulatedUtc;
    if (manualClock) simulatedUtc = std::make_unique<SimulatedUtc>(manualClock, startUtc);
    if (frameClock) simulatedUtc = std::make_unique<SimulatedUtc>(frameClock, startUtc);

    Engine::World world(worldOptions);
    world.SetBuildScenes(buildScenes);
    OpenPrefs(world, err);
    if (replay) {
        RestoreSavedRecord(world, replay->start.savedRecord);
        world.GetScreen().SetSize(replay->start.screenWidth, replay->start.screenHeight);
    }
    std::unique_ptr<WindowLoop> window;
    if (!headless) {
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
    std::unique_ptr<SessionRecorder> recorder;
    if (!options.record.empty()) {
        SessionStart start;
        start.seed = seed;
        start.scene = buildScenes[0];
        start.utcStart = startUtc;
        start.clock = world.GetTime().Clock().Now();
        start.screenWidth = world.GetScreen().Width();
        start.screenHeight = world.GetScreen().Height();
        start.frameDelta = replay ? replay->start.frameDelta : headless ? options.frameDelta : 1.0 / 60.0;
        start.savedRecord = world.GetPrefs().GetString(Tamrin::PlayerDataInstaller::saveKey);
        recorder = std::make_unique<SessionRecorder>(options.record, start, world);
        if (!recorder->Ok()) {
            err << kProgram << ": " << recorder->Error() << '\n';
            return kExitFailure;
        }
        recorder->SetFrameClock(frameClock.get());
        if (runner) runner->SetRecorder(recorder.get());
    }
    if (!world.LoadSceneNow(0)) {
        err << kProgram << ": scene " << buildScenes[0] << " did not load (the error above says why)\n";
        return kExitFailure;
    }

    LoopResult result;
    if (replay) {
        LoopSettings settings;
        settings.recorder = recorder.get();
        result = RunReplay(world, *manualClock, *replay, settings, &out);
    } else if (headless) {
        // A headless run shows nothing, so without this it looks the same as a hang.
        if (!runner && !options.maxFrames)
            err << kProgram << ": running headless until interrupted (Ctrl+C); --frames N or --script FILE end the run\n";
        HeadlessSettings settings;
        settings.script = runner.get();
        settings.maxFrames = options.maxFrames;
        settings.frameDelta = options.frameDelta;
        settings.recorder = recorder.get();
        result = RunHeadlessLoop(world, *manualClock, settings);
    } else {
        window->SetRecorder(recorder.get());
        result = window->Run(world);
    }
    if (recorder) {
        recorder->Finish();
        if (!recorder->Ok() && result.Ok()) result.error = recorder->Error();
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
