/*
 * Keeps one engine world per process for the fuzz targets and steps it by hand. The first call
 * builds it with a manual clock and its own data folder; later calls reuse it. State therefore
 * carries over from one input to the next unless ClearScene runs in between.
 */
#include "FuzzWorld.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Types.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace Fuzz {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct Harness {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    // The process id keeps fuzz processes running side by side out of each other's preferences
    // file.
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("garage-auction-fuzz-" + std::to_string(getpid()));
    std::unique_ptr<Engine::World> world;

    Harness() {
        Engine::Log::SetConsole(false);
        App::RegisterAllTypes();
        std::filesystem::create_directories(data);
        Engine::Platform::SetDataDir(data);
        Engine::WorldOptions options;
        options.assetsRoot = GA_DEFAULT_ASSETS;
        options.clock = clock;
        world = std::make_unique<Engine::World>(options);
        world->SetPrefs(std::make_unique<Engine::PreferenceStore>(Engine::PrefsFileIn(data)));
    }
};

// Never destroyed: the engine's own statics (the handle table among them) may already be gone
// when the process exits, and a world torn down after them would write to freed memory.
Harness& Get() {
    static Harness* harness = [] {
        auto* made = new Harness;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Get().data, ignored);
        });
        return made;
    }();
    return *harness;
}

}  // namespace

Engine::World& World() {
    return *Get().world;
}

void Frames(int count) {
    Harness& h = Get();
    for (int i = 0; i < count; ++i) {
        // Clock and frame advance by the same step, so 60 frames move both by about one second.
        h.clock->Advance(kStep);
        h.world->RunFrame(kStep);
    }
}

void ClearScene() {
    // A fixed seed makes random draws repeat from here on, so an input behaves alike on every
    // replay.
    Engine::Random::Seed(1);
    World().LoadSceneText(R"({"objects": []})", "Scenes/Empty.json");
    Frames(1);
}

}  // namespace Fuzz
