#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "framework/SystemInterfaces.h"
#include "records/EGamestate.h"

namespace Tamrin {

// One phase of the game: a group of systems sorted once into one array per interface, with
// optional sub-states that run before and after it. Owned by the state installer's machine.
class GameState {
public:
    GameState(EGamestate type, bool isRestarting, std::vector<EGamestate> additionalScreens,
              const std::vector<Engine::Component*>& systems);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Makes this state [begin..., this, end...]; called at most once per state.
    void ContactStates(const std::vector<GameState*>& statesInTheBegining,
                       const std::vector<GameState*>& statesInTheEnd);
    void Remove(const Engine::Component& system);  // out of every pass; before the first activation
    void Activate();  // panels, deferred arming, OnInit under the init rule, member by member
    void Deactivate(bool ignoreCheck);  // false: state change; true: round restart
    void RunUpdate();
    void RunFixedUpdate();

    const std::vector<IGameSystem*>& Systems() const { return systems_; }  // nullptr: no system
    const std::vector<IIniting*>& InitingSystem() const { return initing_; }
    const std::vector<IDisposing*>& DisposingSystem() const { return disposing_; }
    // The live arrays the passes walk: nullptr before the first activation, then empty until
    // armed one deferred step later.
    const std::vector<IUpdating*>* UpdateSystems() const { return update_; }
    const std::vector<IFixedUpdating*>* FixedUpdateSystems() const { return fixedUpdate_; }
    const std::vector<GameState*>& StatesIncludingSubstates() const { return members_; }
    const std::vector<EGamestate>& AdditionalScreens() const { return additionalScreens_; }
    EGamestate Type() const { return type_; }
    bool isRestarting() const { return isRestarting_; }

    bool isInited = false;  // OnInit has run for the current activation cycle

private:
    void Setup();
    void HandleScreens(GameState& member);
    void PrepareUpdatingSystems(GameState& member);
    static void HandleInit(GameState& member);

    std::vector<IGameSystem*> systems_;
    std::vector<IIniting*> initing_;
    const std::vector<IUpdating*>* update_ = nullptr;
    std::vector<IDisposing*> disposing_;
    const std::vector<IFixedUpdating*>* fixedUpdate_ = nullptr;
    std::vector<GameState*> members_;
    std::vector<EGamestate> additionalScreens_;
    EGamestate type_;
    std::vector<IFixedUpdating*> setupedFixedUpdateSystem_;
    std::vector<IUpdating*> setupedUpdateSystems_;
    bool isRestarting_;
    // Deferred arming steps hold a weak view of this, so a state discarded with its scene
    // before the queue drains is simply skipped.
    std::shared_ptr<GameState*> self_;
};

}  // namespace Tamrin
