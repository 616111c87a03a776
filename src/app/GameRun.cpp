#include "app/GameRun.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/BuildScenes.h"
#include "app/ExitCode.h"
#include "app/Folders.h"
#include "app/FrameLoop.h"
#include "app/HeadlessLoop.h"
#include "app/Script.h"
#include "app/Session.h"
#include "app/Types.h"
#include "app/WindowLoop.h"
#include "app/validate/Validate.h"
#include "engine/Headless.h"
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

// The game still runs without saves: the player would rather play than see it refuse to start.
// The store has logged why; this says what it means for the player.
void SayPlayingWithoutSaves(const Engine::PreferenceStore& prefs, std::ostream& err) {
    err << kProgram << ": the preference store " << prefs.File().string() << " cannot be opened; playing without saves\n";
}

void OpenPrefs(Engine::World& world, std::ostream& err) {
    auto prefs = std::make_unique<Engine::PreferenceStore>(Engine::PrefsFileIn(Engine::Platform::DataDir()));
    if (!prefs->Ok()) SayPlayingWithoutSaves(*prefs, err);
    world.SetPrefs(std::move(prefs));
}

// Folders named on the command line that cannot be what they are for: usage errors, said before
// anything starts. "" when both are usable (a data folder that does not exist yet is made).
std::string CheckFolders(const Options& options) {
    if (!options.dataDir.empty())
        if (std::string problem = CheckDataFolder(options.dataDir); !problem.empty()) return problem;
    return options.assets.empty() ? std::string() : CheckAssetsFolder(options.assets);
}

// The record being replayed is the bug report, and the replay's own record differs from it as
// soon as the replay goes its own way. Compared by identity: a link or "./" is the same file.
std::string CheckRecordSparesReplay(const Options& options) {
    std::error_code ec;
    if (options.record.empty() || !std::filesystem::equivalent(options.replay, options.record, ec)) return {};
    return "--record names the record being replayed, " + options.record.string() + "; recording would overwrite it";
}

// What a record sets itself: the replay starts as the session did.
std::string CheckReplayOptions(const Options& options) {
    if (!options.script.empty()) return "--replay plays the record's input; it takes no --script";
    if (options.seed || !options.scene.empty() || options.utcStart)
        return "--replay takes the seed, the scene and the UTC start from the record";
    return CheckRecordSparesReplay(options);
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

// A replay on changed assets may be just what a designer wants to try, so it plays on; but a
// replay that goes its own way should not look like a bug that went away.
void WarnOfChangedInputs(const Session& replay, const std::filesystem::path& assetsRoot, std::ostream& err) {
    if (replay.start.inputs.empty()) return;
    const std::string changed = DescribeChangedInputs(replay.start.inputs, DigestInputs(assetsRoot, replay.start.scene));
    if (!changed.empty()) err << kProgram << ": warning: " << changed << '\n';
}

void RestoreSavedRecord(Engine::World& world, const std::optional<std::string>& saved) {
    if (saved)
        world.GetPrefs().SetString(Tamrin::PlayerDataInstaller::saveKey, *saved);
    else
        world.GetPrefs().DeleteKey(Tamrin::PlayerDataInstaller::saveKey);
}

}  // namespace

// Members in the order the run makes them, so they go in the reverse order: the recorder and
// the window before the world, the world before its clocks and its scratch folder.
struct GameRun::Parts {
    Parts(const Options& o, std::ostream& out, std::ostream& err) : options(o), out(out), err(err) {}
    Options options;
    std::ostream& out;
    std::ostream& err;
    bool headless = false;
    std::optional<Session> replay;
    std::unique_ptr<ScriptRunner> runner;
    std::unique_ptr<ScratchDataDir> scratch;
    std::shared_ptr<Engine::ManualClock> manualClock;
    std::shared_ptr<FrameClock> frameClock;
    std::unique_ptr<SimulatedUtc> simulatedUtc;
    std::unique_ptr<Engine::HeadlessWorld> headlessWorld;  // the world without a window
    std::unique_ptr<Engine::World> windowWorld;
    Engine::World* world = nullptr;  // whichever of the two
    std::unique_ptr<WindowLoop> window;
    std::unique_ptr<SessionRecorder> recorder;
    LoopResult result;
    bool finished = false;
};

GameRun::GameRun(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
GameRun::~GameRun() = default;
Engine::World& GameRun::World() { return *parts_->world; }
ScriptRunner* GameRun::Runner() { return parts_->runner.get(); }

std::unique_ptr<GameRun> GameRun::Start(const Options& options, std::ostream& out, std::ostream& err, int& exitCode,
                                        const RunHooks& hooks) {
    exitCode = kExitOk;
    auto fail = [&exitCode](int code) {
        exitCode = code;
        return std::unique_ptr<GameRun>();
    };
    if (options.help) {
        out << HelpText();
        return fail(kExitOk);
    }
    if (options.version) {
        out << VersionText() << '\n';
        return fail(kExitOk);
    }
    if (std::string problem = CheckFolders(options); !problem.empty()) {
        err << kProgram << ": " << problem << '\n';
        return fail(kExitUsage);
    }
    auto p = std::make_unique<Parts>(options, out, err);

    // A replay brings its own seed, scene and start; the record is checked whole before anything starts.
    if (!options.replay.empty()) {
        std::string problem = CheckReplayOptions(options);
        if (problem.empty()) {
            p->replay = LoadSession(options.replay);
            problem = p->replay->error;
        }
        if (!problem.empty()) {
            err << kProgram << ": " << problem << '\n';
            return fail(kExitUsage);
        }
    }
    const std::optional<Session>& replay = p->replay;
    const bool headless = p->headless = options.headless || replay;

    // The whole script is checked before anything starts.
    if (!options.script.empty() || hooks.liveCommandDone) {
        Script script = options.script.empty() ? Script{} : LoadScript(options.script);
        if (script.Ok() && headless) script.error = CheckScriptForHeadless(script);
        if (!script.Ok()) {
            err << kProgram << ": " << script.error << '\n';
            return fail(kExitUsage);
        }
        p->runner = std::make_unique<ScriptRunner>(std::move(script), ScriptHost{&out, nullptr});
        if (hooks.liveCommandDone) p->runner->StayOpen(hooks.liveCommandDone);
    }

    const std::filesystem::path assetsRoot =
        options.assets.empty() ? std::filesystem::path(GA_DEFAULT_ASSETS) : options.assets;
    if (options.assets.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(assetsRoot, ec)) {
            err << kProgram << ": the build's assets folder " << assetsRoot.string()
                << " is missing; name one with --assets DIR\n";
            return fail(kExitFailure);
        }
    }
    const std::vector<std::string> buildScenes = BuildScenes(assetsRoot, replay ? replay->start.scene : options.scene);
    if (options.command == "validate") {
        RegisterAllTypes();
        return fail(PrintReport(ValidateScene(assetsRoot, buildScenes[0]), buildScenes[0], out));
    }
    // Said here, once and in the player's terms; the loader's own line would repeat it.
    if (std::error_code ec; !std::filesystem::is_regular_file(assetsRoot / buildScenes[0], ec)) {
        err << kProgram << ": there is no scene " << buildScenes[0] << " in the assets folder " << assetsRoot.string()
            << '\n';
        return fail(kExitFailure);
    }

    if (replay) WarnOfChangedInputs(*replay, assetsRoot, err);
    if (!options.logFile.empty()) Engine::Log::CopyToFile(options.logFile.string());
    const uint32_t seed = replay ? replay->start.seed : options.seed ? *options.seed : std::random_device{}();
    Engine::Random::Seed(seed);
    RegisterAllTypes();
    if (replay && options.dataDir.empty()) p->scratch = std::make_unique<ScratchDataDir>();
    if (!options.dataDir.empty() || p->scratch)
        Engine::Platform::SetDataDir(p->scratch ? p->scratch->Path() : options.dataDir);

    if (headless) {
        p->manualClock = std::make_shared<Engine::ManualClock>();
        if (replay) p->manualClock->Set(replay->start.clock);
    } else if (!options.record.empty()) {
        p->frameClock = std::make_shared<FrameClock>();
    }
    // Taken before the world exists, so nothing reads the simulated UTC clock before it is set.
    double startUtc = replay            ? replay->start.utcStart
                      : options.utcStart ? *options.utcStart
                                         : Engine::Platform::UtcNow();
    if (p->manualClock) p->simulatedUtc = std::make_unique<SimulatedUtc>(p->manualClock, startUtc);
    if (p->frameClock) p->simulatedUtc = std::make_unique<SimulatedUtc>(p->frameClock, startUtc);

    if (headless) {
        Engine::HeadlessSetup setup;
        setup.assetsRoot = assetsRoot;
        setup.buildScenes = buildScenes;
        setup.dataDir = Engine::Platform::DataDir();
        setup.clock = p->manualClock;
        setup.frameStep = replay ? replay->start.frameDelta : options.frameDelta;
        p->headlessWorld = std::make_unique<Engine::HeadlessWorld>(setup);
        p->world = &p->headlessWorld->World();
        if (!p->headlessWorld->StoreError().empty()) SayPlayingWithoutSaves(p->world->GetPrefs(), err);
    } else {
        Engine::WorldOptions worldOptions;
        worldOptions.assetsRoot = assetsRoot;
        if (p->frameClock) worldOptions.clock = p->frameClock;
        p->windowWorld = std::make_unique<Engine::World>(worldOptions);
        p->world = p->windowWorld.get();
        p->world->SetBuildScenes(buildScenes);
        OpenPrefs(*p->world, err);
    }
    Engine::World& world = *p->world;
    if (replay) {
        RestoreSavedRecord(world, replay->start.savedRecord);
        world.GetScreen().SetSize(replay->start.screenWidth, replay->start.screenHeight);
    }
    // Without a window the screen keeps the reference size unless asked for another shape.
    if (headless && !replay && options.windowGiven) world.GetScreen().SetSize(options.windowWidth, options.windowHeight);
    if (!headless) {
        WindowSettings settings;
        settings.script = p->runner.get();
        settings.maxFrames = options.maxFrames;
        settings.vsync = options.vsync;
        settings.width = options.windowWidth;
        settings.height = options.windowHeight;
        settings.fullscreen = options.fullscreen;
        p->window = std::make_unique<WindowLoop>(settings);
        if (!p->window->Ok()) {
            err << kProgram << ": " << p->window->Error() << '\n';
            return fail(kExitFailure);
        }
    }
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
        start.inputs = DigestInputs(assetsRoot, buildScenes[0]);
        p->recorder = std::make_unique<SessionRecorder>(options.record, start, world);
        if (!p->recorder->Ok()) {
            err << kProgram << ": " << p->recorder->Error() << '\n';
            return fail(kExitFailure);
        }
        p->recorder->SetFrameClock(p->frameClock.get());
        if (p->runner) p->runner->SetRecorder(p->recorder.get());
    }
    if (!world.LoadSceneNow(0)) {
        err << kProgram << ": scene " << buildScenes[0] << " did not load (the error above says why)\n";
        return fail(kExitFailure);
    }
    if (p->window) {
        p->window->SetRecorder(p->recorder.get());
        p->window->Begin(world);
    }
    return std::unique_ptr<GameRun>(new GameRun(std::move(p)));
}

int GameRun::RunToEnd() {
    Parts& p = *parts_;
    Engine::World& world = *p.world;
    if (p.replay) {
        LoopSettings settings;
        settings.recorder = p.recorder.get();
        p.result = RunReplay(*p.headlessWorld, *p.replay, settings, &p.out);
    } else if (p.headless) {
        // A headless run shows nothing, so without this it looks the same as a hang.
        if (!p.runner && !p.options.maxFrames)
            p.err << kProgram << ": running headless until interrupted (Ctrl+C); --frames N or --script FILE end the run\n";
        HeadlessSettings settings;
        settings.script = p.runner.get();
        settings.maxFrames = p.options.maxFrames;
        settings.frameDelta = p.options.frameDelta;
        settings.recorder = p.recorder.get();
        p.result = RunHeadlessLoop(*p.headlessWorld, settings);
    } else {
        p.result = p.window->RunToEnd(world);
    }
    return Finish();
}

bool GameRun::StepWindow() {
    Parts& p = *parts_;
    if (!p.window || p.finished) return false;
    return p.window->Step(*p.world);
}

int GameRun::Finish() {
    Parts& p = *parts_;
    if (!p.finished && p.window && !p.replay && !p.headless) p.result = p.window->End(*p.world);
    p.finished = true;
    if (p.recorder) {
        p.recorder->Finish();
        if (!p.recorder->Ok() && p.result.Ok()) p.result.error = p.recorder->Error();
    }
    if (!p.result.Ok()) {
        p.err << kProgram << ": " << p.result.error << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace App
