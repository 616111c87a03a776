#pragma once
// The framework's scene rules (states, panels, records), and the states as the installer would
// build them, which the game's own rules read too.
#include <span>
#include <vector>

#include "engine/SceneRules.h"
#include "records/EGamestate.h"

namespace Tamrin {

class GameStateSetuper;
class GameSystem;

// One state of the scene as the installer would build it.
struct StateModel {
    GameStateSetuper* setuper = nullptr;
    std::vector<GameSystem*> systems;  // the first system of each active child, in child order
};

// The scene's states, through the installer's own choice of setupers.
class SceneStates {
public:
    explicit SceneStates(const Engine::DormantScene& scene);
    const std::vector<StateModel>& All() const { return states_; }
    const StateModel* Of(const Engine::Component& system) const;  // null: in no state
    const StateModel* Find(EGamestate type) const;                // the first setuper of that type

private:
    std::vector<StateModel> states_;
};

std::span<const Engine::SceneRule> FrameworkSceneRules();

}  // namespace Tamrin
