/*
 * Runs one phase of the game by walking arrays of systems that the constructor sorts by interface.
 * The passes go through members_, which starts as the state alone and gains sub-states through
 * ContactStates. Activate opens panels, empties the live update arrays, queues a step that arms
 * them and calls OnInit; Deactivate disposes. Sub-states are borrowed pointers, so states listing
 * the same sub-state share its isInited flag and its live arrays.
 */
#include "framework/GameState.h"

#include "engine/World.h"
#include "ui/UIManager.h"

namespace Tamrin {

namespace {
// A system that answers null from the given As... method lacks that interface and is left out. The
// order of the input is kept, so it becomes the call order of the passes.
template <class I>
void Collect(const std::vector<IGameSystem*>& systems, I* (IGameSystem::*as)(),
             std::vector<I*>& out) {
    for (IGameSystem* s : systems)
        if (I* typed = s ? (s->*as)() : nullptr) out.push_back(typed);
}
// The live pointers aim at these while a member is unarmed, so they need static lifetime.
const std::vector<IUpdating*> kNoUpdate;
const std::vector<IFixedUpdating*> kNoFixedUpdate;
}  // namespace

GameState::GameState(EGamestate type, bool isRestarting, std::vector<EGamestate> additionalScreens,
                     const std::vector<Engine::Component*>& systems)
    : additionalScreens_(std::move(additionalScreens)),
      type_(type),
      isRestarting_(isRestarting),
      self_(std::make_shared<GameState*>(this)) {
    // A null component stays in systems_ as nullptr; Collect skips it later.
    systems_.reserve(systems.size());
    // Through the engine's cast, which remembers each class's answer: every scene load builds
    // every state again from the same few classes.
    for (Engine::Component* c : systems)
        systems_.push_back(c ? Engine::ComponentCast<IGameSystem>(c) : nullptr);
    members_.push_back(this);
    Setup();
}

void GameState::Setup() {
    Collect(systems_, &IGameSystem::AsIniting, initing_);
    Collect(systems_, &IGameSystem::AsDisposing, disposing_);
    Collect(systems_, &IGameSystem::AsUpdating, setupedUpdateSystems_);
    Collect(systems_, &IGameSystem::AsFixedUpdating, setupedFixedUpdateSystem_);
}

// Each interface is cast separately because its pointer may differ from the component's address.
// Only this state's own arrays are touched, not those of its sub-states.
void GameState::Remove(const Engine::Component& system) {
    if (const auto* s = dynamic_cast<const IGameSystem*>(&system)) std::erase(systems_, s);
    if (const auto* s = dynamic_cast<const IIniting*>(&system)) std::erase(initing_, s);
    if (const auto* s = dynamic_cast<const IDisposing*>(&system)) std::erase(disposing_, s);
    if (const auto* s = dynamic_cast<const IUpdating*>(&system)) std::erase(setupedUpdateSystems_, s);
    if (const auto* s = dynamic_cast<const IFixedUpdating*>(&system)) std::erase(setupedFixedUpdateSystem_, s);
}

void GameState::ContactStates(const std::vector<GameState*>& statesInTheBegining,
                              const std::vector<GameState*>& statesInTheEnd) {
    // With begin [A] and end [C], state B gets [A, B, C]. The sub-states' own sub-states are not
    // pulled in.
    std::vector<GameState*> members(statesInTheBegining);
    members.insert(members.end(), members_.begin(), members_.end());
    members.insert(members.end(), statesInTheEnd.begin(), statesInTheEnd.end());
    members_ = std::move(members);
}

void GameState::Activate() {
    for (GameState* member : members_) {
        HandleScreens(*member);
        PrepareUpdatingSystems(*member);
        HandleInit(*member);
    }
}

void GameState::HandleScreens(GameState& member) {
    // Only the activated state opens its main screen; a sub-state contributes just its additional
    // ones.
    if (&member == this) UIManager::OpenScreen(member.type_);
    for (EGamestate screen : member.additionalScreens_) UIManager::OpenScreenAdditionaly(screen);
}

void GameState::PrepareUpdatingSystems(GameState& member) {
    member.update_ = &kNoUpdate;
    member.fixedUpdate_ = &kNoFixedUpdate;
    std::weak_ptr<GameState*> target = member.self_;
    Engine::World::Current().GetQueue().Post([target] {
        auto alive = target.lock();
        if (!alive) return;
        GameState& m = **alive;
        m.fixedUpdate_ = &m.setupedFixedUpdateSystem_;
        m.update_ = &m.setupedUpdateSystems_;
    });
}

void GameState::HandleInit(GameState& member) {
    // A restarting member is initialised on every activation, any other only while isInited is
    // false.
    if (!member.isRestarting_ && member.isInited) return;
    for (IIniting* system : member.initing_) system->OnInit();
    member.isInited = true;
}

void GameState::Deactivate(bool ignoreCheck) {
    // This path disposes the state's own systems only and leaves isInited as it was.
    if (ignoreCheck) {
        for (IDisposing* system : disposing_) system->OnDispose();
        return;
    }
    for (GameState* member : members_) {
        // A non-restarting member keeps its initialised systems across state changes.
        if (!member->isRestarting_ || !member->isInited) continue;
        for (IDisposing* system : member->disposing_) system->OnDispose();
        member->isInited = false;
    }
}

// The arrays are read afresh at every step: a re-activation from inside an OnUpdate swaps in the
// empty array, which ends that member's walk, while the other members' walks go on.
void GameState::RunUpdate() {
    // The null test covers a state that has not been activated yet.
    for (GameState* member : members_)
        for (size_t i = 0; member->update_ && i < member->update_->size(); ++i) (*member->update_)[i]->OnUpdate();
}

void GameState::RunFixedUpdate() {
    for (GameState* member : members_)
        for (size_t i = 0; member->fixedUpdate_ && i < member->fixedUpdate_->size(); ++i)
            (*member->fixedUpdate_)[i]->OnFixedUpdate();
}

}  // namespace Tamrin
