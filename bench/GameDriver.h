#pragma once
// The shipped game scene, headless at the default 1/60 s step on the real systems, driven the way
// a player would: for the benchmarks and the soak.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Types.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"

namespace Bench {

constexpr double kStep = 1.0 / 60.0;

struct Game {
    std::shared_ptr<Engine::ManualClock> clock = std::make_shared<Engine::ManualClock>();
    std::unique_ptr<Engine::World> world;
    std::filesystem::path data;

    explicit Game(const std::string& dataFolder = "garage-auction-bench")
        : data(std::filesystem::temp_directory_path() / dataFolder) {
        Engine::Log::SetConsole(false);
        std::filesystem::remove_all(data);
        Engine::Platform::SetDataDir(data);
        Engine::Random::Seed(5);
        App::RegisterAllTypes();
        Engine::WorldOptions options;
        options.assetsRoot = GA_DEFAULT_ASSETS;
        options.clock = clock;
        world = std::make_unique<Engine::World>(options);
        world->SetBuildScenes({"Scenes/Game.json"});
        world->SetPrefs(std::make_unique<Engine::PreferenceStore>(data / "prefs.sqlite"));
        world->LoadSceneNow(0);
        Frames(3);
    }
    ~Game() {
        world.reset();
        std::filesystem::remove_all(data);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock->Advance(kStep);
            world->RunFrame(kStep);
        }
    }
    void Seconds(double s) { Frames(int(s / kStep + 0.5)); }
    void Press(const char* path) {
        if (Engine::SceneObject* o = world->Find(path))
            if (auto* b = o->GetComponent<Engine::Button>()) b->Click();
    }
    // A tap on whatever shows at an object's place, as a finger would.
    void TapAt(Engine::SceneObject* o) {
        const Engine::Camera* camera = Engine::Camera::Main();
        if (!o || !o->ActiveInHierarchy() || !camera) return;
        const glm::vec2 p = camera->WorldToScreenPoint(
            o->GetComponent<Engine::MeshRenderer>()->WorldBounds().center);
        world->GetInput().FeedPointer(true, p);
        world->GetInput().FeedPointer(false, p);
        Frames(1);
    }
    int Loads() const { return world->SceneLoadCount(); }
    // Frames until the scene has been reloaded; a round that is stuck is restarted after 10 s.
    void UntilReload() {
        const int loads = Loads();
        for (int i = 0; i < 600 && Loads() == loads; ++i) Frames(1);
        if (Loads() == loads) Tamrin::Bootstrap::GameRestart(0);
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
        const bool won =
            Tamrin::Bootstrap::GetCurrentGamestate() == Tamrin::EGamestate::ItemSelecting;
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
