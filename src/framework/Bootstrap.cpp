/*
 * Opens a game scene, drives its current state's update loops, and passes state changes, saves and
 * restarts on to subscribers. The events, state lists and injection list are static and outlive a
 * scene load, so Awake first strips what earlier loads left behind. Start then fills the injection
 * list and raises the two start events, with the check for missing records between them. A state
 * change or a save only raises an event here; the subscribed handlers do the work.
 */
#include "framework/Bootstrap.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "records/GameData.h"

namespace Tamrin {

void Bootstrap::Awake() {
    OnSaveEvent.Clear();
    OnGameStartEvent.Clear();
    OnGamePreStartEvent.Clear();
    OnStateChangedEvent.Clear();
    // Injection lets later entries win, so only the newest load's count; the previous load's
    // stay behind them, and nothing older.
    const size_t drop = std::min(previousLoadItems, itemsToInject.size());
    // With three entries added per load, the first two Awakes drop nothing and the second notes 3.
    // The list then grows to 6, and the third Awake drops 3 and notes 3 again. The min keeps the
    // erase inside a list that was shortened after the count was taken.
    itemsToInject.erase(itemsToInject.begin(), itemsToInject.begin() + static_cast<std::ptrdiff_t>(drop));
    previousLoadItems = itemsToInject.size();
}

void Bootstrap::Start() {
    if (!currentState)
        Engine::Log::Error("Bootstrap on '{0}': no current game state; the scene needs a GameStateInstaller "
                           "whose Start succeeded",
                           Owner().Path());
    if (!config) Engine::Log::Error("Bootstrap on '{0}': config is not set; the injection will stop at it", Owner().Path());
    itemsToInject.push_back(config);
    itemsToInject.push_back(std::make_shared<GameData>());
    // Both records must be in the list by now, because the injection runs inside this event.
    OnGamePreStartEvent.Raise();
    RefuseSystemsWithoutRecords();
    OnGameStartEvent.Raise();
}

ERecords Bootstrap::Provides() const {
    return ERecords::Game | (config ? ERecords::Config : ERecords::None);
}

void Bootstrap::RefuseSystemsWithoutRecords() const {
    for (GameSystem* system : systems.Values()) {
        const ERecords missing = system->MissingRecords();
        if (missing == ERecords::None) continue;
        Engine::Log::Error("Bootstrap on '{}': system {} on '{}' needs {}, which nothing injected (the scene "
                           "lacks its InjectionsInstaller or the installer of that record); it will not run",
                           Owner().Path(), SystemTable::ClassName(typeid(*system)), system->Owner().Path(),
                           RecordNames(missing));
        // Taken out of the states as well as the table: the states run their systems from their
        // own lists, while GetSystem looks in the table.
        for (GameState* state : gameStates) state->Remove(*system);
        systems.Remove(typeid(*system));
    }
}

// Without a current state the problem was reported once in Start; the loop then idles.
void Bootstrap::Update() {
    if (currentState) currentState->RunUpdate();
}

void Bootstrap::FixedUpdate() {
    if (currentState) currentState->RunFixedUpdate();
}

GameState& Bootstrap::Current(const char* operation) {
    if (!currentState)
        throw std::runtime_error(std::string("Bootstrap::") + operation +
                                 ": no current game state (the scene has no working GameStateInstaller)");
    return *currentState;
}

void Bootstrap::ChangeGameState(EGamestate type) {
    // Read before the event, since its handlers switch the state. Without a current state this
    // throws and nothing is raised.
    lastState = Current("ChangeGameState").Type();
    OnStateChangedEvent.Raise(type);
}

void Bootstrap::SaveGame() { OnSaveEvent.Raise(); }

EGamestate Bootstrap::GetCurrentGamestate() { return Current("GetCurrentGamestate").Type(); }

void Bootstrap::GameRestart(int32_t sceneIndex) {
    // Copied: a dispose handler must not be able to change which states are visited.
    const std::vector<GameState*> states = gameStates;
    for (GameState* state : states) state->Deactivate(true);
    SaveGame();
    if (poolClearHook) poolClearHook();
    Engine::World::Current().LoadScene(sceneIndex);
}

void Bootstrap::ResetForTests() {
    OnSaveEvent.Clear();
    OnGameStartEvent.Clear();
    OnGamePreStartEvent.Clear();
    OnStateChangedEvent.Clear();
    currentState = nullptr;
    gameStates.clear();
    systems.Clear();
    itemsToInject.clear();
    previousLoadItems = 0;
    lastState = EGamestate{};
    poolClearHook = nullptr;
}

}  // namespace Tamrin
