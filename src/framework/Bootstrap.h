#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "framework/Event.h"
#include "framework/GameState.h"
#include "framework/GameSystem.h"
#include "framework/SystemTable.h"
#include "records/GameConfig.h"
#include "records/EGamestate.h"

namespace Tamrin {

// The framework's entry component, one per game scene. Process-wide framework state lives in its
// static members and survives scene loads. Its Start opens the game: it appends the
// configuration and a fresh GameData to the injection list, then raises the pre-start event
// (injection) and the game-start event (first states); a system whose records the injection
// left empty is refused between the two. Its Update and FixedUpdate run the current state's
// systems.
class Bootstrap : public Engine::Component, public IRecordSource {
public:
    using VoidEvent = Event<Bootstrap>;
    using StateEvent = Event<Bootstrap, EGamestate>;

    // Cleared by every load's Awake; the installers subscribe again in their Start.
    static inline VoidEvent OnSaveEvent;
    static inline VoidEvent OnGameStartEvent;
    static inline VoidEvent OnGamePreStartEvent;
    static inline StateEvent OnStateChangedEvent;  // argument: the requested state

    // Records the current state's type, then raises OnStateChangedEvent. The whole change,
    // including the new state's OnInit calls, runs inside this call; a request from an OnInit
    // runs nested.
    static void ChangeGameState(EGamestate type);
    static void SaveGame();  // raises OnSaveEvent
    template <class T>
    static T& GetSystem();  // by exact class; throws if the scene has no system of class T
    static EGamestate GetCurrentGamestate();  // throws if there is no current state
    static EGamestate GetLastGamestate() { return lastState; }  // 0 until the first request

    // Ends the round: Deactivate(true) on every state in gameStates order, SaveGame(), clears
    // the object pool through the pool-clear hook, then reloads the scene at sceneIndex (at the
    // end of this frame). An error from a dispose or save handler stops it before the reload.
    static void GameRestart(int32_t sceneIndex);
    // The framework does not know the object pool; the pool's layer installs its clear
    // operation here once per process (a later call replaces it, an empty function removes it).
    static void SetPoolClearHook(std::function<void()> clear) { poolClearHook = std::move(clear); }

    // Installer state: written by the state installer and the player-data installer, read by
    // the injections installer and the restart. Not for game code. The state installer that
    // published currentState, gameStates and systems empties them when it is destroyed with its
    // scene, so they never point at a discarded scene's states.
    static inline GameState* currentState = nullptr;
    static inline std::vector<GameState*> gameStates;  // in the order the machine received them
    static inline SystemTable systems;
    // Created empty once: each load appends its player record, configuration and per-round
    // record behind the previous load's entries. Older loads' entries are dropped at the next
    // load's Awake, so a long session does not keep every round's records alive.
    static inline std::vector<std::shared_ptr<Engine::Object>> itemsToInject;

    // Tests only: forget every static (events, states, systems, the injection list, the last
    // state and the pool hook), as in a fresh process.
    static void ResetForTests();

    int ExecutionOrder() const override { return 500; }
    void VisitFields(Engine::FieldVisitor& v) override { v("config", config, Engine::FieldFlags::Private); }
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    ERecords Provides() const override;  // the round record, and the configuration if set
    const std::shared_ptr<GameConfig>& Config() const { return config; }

private:
    friend class RoundView;  // reads where the current load's records begin

    static GameState& Current(const char* operation);
    void RefuseSystemsWithoutRecords() const;

    std::shared_ptr<GameConfig> config;

    static inline EGamestate lastState{};
    static inline size_t previousLoadItems = 0;  // where the previous load's entries begin
    static inline std::function<void()> poolClearHook;
};

template <class T>
T& Bootstrap::GetSystem() {
    auto* system = dynamic_cast<T*>(systems.Find(typeid(T)));
    if (!system)
        throw std::runtime_error("Bootstrap::GetSystem: the scene has no system of class " +
                                 SystemTable::ClassName(typeid(T)));
    return *system;
}

}  // namespace Tamrin
