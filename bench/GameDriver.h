#pragma once
// The shipped game scene, headless at the default 1/60 s step on the real systems, driven the way
// a player would: for the benchmarks and the soak.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Types.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "framework/RoundView.h"

namespace Bench {

constexpr double kStep = 1.0 / 60.0;

struct Game {
    std::filesystem::path data;
    std::unique_ptr<Engine::HeadlessWorld> driver;
    Engine::World* world = nullptr;

    explicit Game(const std::string& dataFolder = "garage-auction-bench")
        : data(std::filesystem::temp_directory_path() / dataFolder) {
        Engine::Log::SetConsole(false);
        std::filesystem::remove_all(data);
        Engine::Platform::SetDataDir(data);
        App::RegisterAllTypes();
        Engine::HeadlessSetup setup;
        setup.assetsRoot = GA_DEFAULT_ASSETS;
        setup.buildScenes = {"Scenes/Game.json"};
        setup.dataDir = data;
        setup.seed = 5;
        setup.frameStep = kStep;
        driver = std::make_unique<Engine::HeadlessWorld>(setup);
        world = &driver->World();
        world->LoadSceneNow(0);
        Frames(3);
    }
    ~Game() {
        driver.reset();
        std::filesystem::remove_all(data);
    }
    void Frames(int n) { driver->Frames(n); }
    void Seconds(double s) { driver->Seconds(s); }
    void Press(const char* path) { driver->Press(path); }
    void TapAt(Engine::SceneObject* o) { driver->TapAt(o); }
    int Loads() const { return world->SceneLoadCount(); }
    // Frames until the scene has been reloaded; a round that is stuck is restarted after 10 s.
    void UntilReload() {
        const int loads = Loads();
        for (int i = 0; i < 600 && Loads() == loads; ++i) Frames(1);
        if (Loads() == loads) Tamrin::RoundView::Restart(0);
        Frames(1);
    }
    // The shown items of the round's garage, in their order under its items root.
    Engine::SceneObject* ShownItem(int index) {
        for (const auto& root : world->Roots()) {
            Engine::SceneObject* items = root->FindChild("Items");
            if (!items || root->Name().find("(Clone)") == std::string::npos) continue;
            for (size_t i = 0; i < items->ChildCount(); ++i)
                if (items->Child(i)->ActiveSelf() && index-- == 0) return items->Child(i);
        }
        return nullptr;
    }
    // A whole round: bid, wait for a bot, raise, and if the garage is won the zoom, three sales,
    // the result (where `onResult` runs, after its wait) and the next garage; a garage the player
    // cannot afford to raise on is skipped. True when the garage was won.
    bool PlayRound(const std::function<void()>& onResult = {}) {
        Press("Canvas/Garage Choice/Content/Bid");
        Seconds(2.2);
        Press("Canvas/Auction/Content/Raise");
        Seconds(3.3);
        const bool won = Tamrin::RoundView::State() == Tamrin::EGamestate::ItemSelecting;
        if (won) {
            for (int i = 0; i < 3; ++i) TapAt(ShownItem(0));
            Seconds(1.2);  // the wait for the result
            if (onResult) onResult();
            Press("Canvas/Result/Content/Next");
        } else {
            Press("Canvas/Auction/Content/Skip");
        }
        UntilReload();
        return won;
    }
};

}  // namespace Bench
