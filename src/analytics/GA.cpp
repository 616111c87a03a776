#include "analytics/GA.h"

#include "analytics/sdk/GameAnalyticsSdk.h"
#include "engine/World.h"

void GA::Instance() {
    auto& world = Engine::World::Current();
    if (!instance) {
        instance = this;
        world.DontDestroyOnLoad(&Owner());
        GameAnalyticsSdk::Initialize();
    }
    if (instance.Get() != this) world.Destroy(&Owner());
}

void GA::LevelStart(const std::string& garageName) {
    GameAnalyticsSdk::AddProgressionEvent(GameAnalyticsSdk::EProgressionStatus::Start, garageName);
}

void GA::LevelEndWin(const std::string& garageName) {
    GameAnalyticsSdk::AddProgressionEvent(GameAnalyticsSdk::EProgressionStatus::Complete,
                                          garageName);
}

void GA::LevelEndLose(const std::string& garageName) {
    GameAnalyticsSdk::AddProgressionEvent(GameAnalyticsSdk::EProgressionStatus::Fail, garageName);
}
