#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "framework/FSMProcessor.h"
#include "framework/GameState.h"
#include "framework/GameStateSetuper.h"
#include "records/EGamestate.h"

namespace Tamrin {

// Builds the game states from the scene's setupers in its Start, publishes them to the
// bootstrap, and drives them from the bootstrap's game-start and state-changed events.
// A broken scene (duplicate system class or state, a sub-state or first state without a
// setuper, an empty start order) stops Start with an error naming the culprit; nothing is
// published then and the game does not start. A system whose panel class the scene lacks is
// reported once and left out of its state (and of the system table); the rest of the game runs.
class GameStateInstaller : public Engine::Component {
public:
    using Machine = FSMProcessor<EGamestate, GameState>;

    int ExecutionOrder() const override { return 10; }
    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;
    void OnDestroy() override;

    const Machine* Fsm() const { return fsm.get(); }  // for tests and tools
    const std::vector<EGamestate>& StatesOrder() const { return statesOrder; }
    bool UseArray() const { return useArray; }  // on: the start order is GameStatesOrder
    const std::vector<EGamestate>& GameStatesOrder() const { return gameStatesOrder; }
    EGamestate FirstGameState() const { return firstGameState; }  // the start, with UseArray off
    // The setupers the states are built from, in order: `inScene` (the scene's own, in scene
    // order) when the installer takes them from the scene, else its list, where an empty entry
    // is null. The validator reads the scene through this too.
    std::vector<GameStateSetuper*> Setupers(std::vector<GameStateSetuper*> inScene) const;

private:
    void InstallGameStates(std::unique_ptr<Machine>& machine, std::vector<EGamestate>& order);
    void ProcessWithSceneObjects(Machine& machine);
    void ActivateStates();
    void ChangeGameState(EGamestate type);

    bool useArray = false;
    bool getFromScene = false;
    std::vector<EGamestate> gameStatesOrder;
    EGamestate firstGameState{};
    std::vector<Engine::Ref<GameStateSetuper>> gameStateSetupers;
    std::unique_ptr<Machine> fsm;
    std::vector<EGamestate> statesOrder;
};

}  // namespace Tamrin
