/*
 * Turns the scene's setupers into a machine of GameState objects and steers it from the
 * bootstrap's events. Start builds the machine, keeps it in fsm and only then subscribes. Game
 * start activates the first state and steps through the rest of the start order; a state-changed
 * event deactivates the current state, switches and activates the new one. Bootstrap's static
 * gameStates, systems and currentState mirror the machine, and OnDestroy clears them if they still
 * describe it.
 */
#include "framework/GameStateInstaller.h"

#include <stdexcept>
#include <string>
#include <typeindex>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "framework/GameSystem.h"
#include "ui/UIManager.h"

namespace Tamrin {

namespace {
std::string Where(const Engine::Component& c) { return "'" + c.Owner().Path() + "'"; }

// Returns null when no setuper has the type, which lets callers report the culprit before they ask
// the machine for the state.
const GameStateSetuper* SetuperOf(const std::vector<GameStateSetuper*>& setupers, EGamestate type) {
    for (const GameStateSetuper* s : setupers)
        if (s->Type() == type) return s;
    return nullptr;
}
}  // namespace

void GameStateInstaller::VisitFields(Engine::FieldVisitor& v) {
    using Engine::FieldFlags::Private;
    v("useArray", useArray, Private);
    v("getFromScene", getFromScene, Private);
    v("gameStatesOrder", gameStatesOrder, Private);
    v("firstGameState", firstGameState, Private);
    v("gameStateSetupers", gameStateSetupers, Private);
}

void GameStateInstaller::Start() {
    // Tested first because the build below asks the screen manager which panel classes exist.
    if (!UIManager::TablesValid())
        throw std::runtime_error("GameStateInstaller on " + Where(*this) +
                                 ": not starting, the screen manager refused the scene's panels");
    // Built into locals so that an exception leaves fsm null, which OnDestroy checks for.
    std::unique_ptr<Machine> machine;
    std::vector<EGamestate> order;
    InstallGameStates(machine, order);
    fsm = std::move(machine);
    statesOrder = std::move(order);

    // Subscribed last, since both handlers dereference fsm without a test.
    Bootstrap::OnGameStartEvent.Subscribe(
        Engine::WhileAlive(this, &GameStateInstaller::ActivateStates));
    Bootstrap::OnStateChangedEvent.Subscribe(
        Engine::WhileAlive(this, &GameStateInstaller::ChangeGameState));
}

void GameStateInstaller::InstallGameStates(std::unique_ptr<Machine>& machine, std::vector<EGamestate>& order) {
    // Guards the later read of gameStatesOrder[0]. With useArray off the order has a single entry,
    // so ActivateStates has nothing to step through.
    if (useArray && gameStatesOrder.empty())
        throw std::runtime_error("GameStateInstaller on " + Where(*this) +
                                 ": useArray is on but gameStatesOrder is empty");
    order = useArray ? gameStatesOrder : std::vector<EGamestate>{firstGameState};
    machine = std::make_unique<Machine>();
    ProcessWithSceneObjects(*machine);
}

std::vector<GameStateSetuper*> GameStateInstaller::Setupers(std::vector<GameStateSetuper*> inScene) const {
    if (getFromScene) return inScene;
    std::vector<GameStateSetuper*> listed;
    // Empty entries are kept so that the caller can name the index of the bad one.
    for (const Engine::Ref<GameStateSetuper>& setuper : gameStateSetupers) listed.push_back(setuper.Get());
    return listed;
}

// Everything is checked and built locally first; the bootstrap sees the result only when the
// whole scene description is sound.
void GameStateInstaller::ProcessWithSceneObjects(Machine& machine) {
    const std::vector<GameStateSetuper*> setupers =
        Setupers(getFromScene ? Engine::World::Current().FindAll<GameStateSetuper>() : std::vector<GameStateSetuper*>{});
    // Has to come before the loops below, which dereference every entry.
    for (size_t i = 0; i < setupers.size(); ++i)
        if (!setupers[i])
            throw std::runtime_error("GameStateInstaller on " + Where(*this) + ": gameStateSetupers[" +
                                     std::to_string(i) + "] is empty");

    // Compares each pair once: for three setupers (1,0), (2,0) and (2,1). States are looked up by
    // type, so a type must identify a single setuper.
    for (size_t i = 0; i < setupers.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (setupers[j]->Type() == setupers[i]->Type())
                throw std::runtime_error("GameStateInstaller on " + Where(*this) + ": setupers " +
                                         Where(*setupers[j]) + " and " + Where(*setupers[i]) +
                                         " both describe state " + ToString(setupers[i]->Type()));

    // One table serves all setupers, so a system class must be unique across all the states, not
    // just within one.
    SystemTable table;
    std::vector<Engine::SceneObject*> foundOn;  // parallel to the table, for the duplicate message
    for (GameStateSetuper* setuper : setupers) {
        std::vector<Engine::Component*> list;
        for (GameSystem* system : setuper->Systems()) {
            // Decided before the table is touched, so a system left out here does not take up its
            // class's entry.
            if (const std::type_info* panel = system->PanelClass(); panel && !UIManager::HasUIScreen(*panel)) {
                Engine::Log::Error("GameStateInstaller on {}: system {} on {} needs a panel of class {}, which the "
                                   "scene lacks; it will not run",
                                   Where(*this), SystemTable::ClassName(typeid(*system)), Where(*system),
                                   SystemTable::ClassName(*panel));
                continue;
            }
            // The key is the dynamic class, so two different subclasses of one base do not clash.
            if (!table.Add(typeid(*system), system)) {
                GameSystem* first = table.Find(typeid(*system));
                throw std::runtime_error("GameStateInstaller on " + Where(*this) + ": system class " +
                                         SystemTable::ClassName(typeid(*system)) + " appears twice, on " +
                                         Where(*first) + " and " + Where(*system) +
                                         "; a scene holds one system per class");
            }
            list.push_back(system);
        }
        std::vector<EGamestate> screens;
        // With the flag off, a filled-in list is ignored and the state gets no additional screens.
        if (setuper->UseAdditionalScreens()) screens = setuper->AdditionalScreens();
        auto state = std::make_unique<GameState>(setuper->Type(), setuper->IsRestarting(), std::move(screens), list);
        machine.AddState(setuper->Type(), std::move(state), setuper->AllowedTransitions());
    }

    // A second pass, because a setuper may name a state described further down the list: every
    // state must exist before pointers to it are taken.
    for (GameStateSetuper* setuper : setupers) {
        if (!setuper->UseAdditionalStates()) continue;
        auto lookUp = [&](const std::vector<EGamestate>& keys, const char* list) {
            std::vector<GameState*> states;
            for (EGamestate key : keys) {
                if (!SetuperOf(setupers, key))
                    throw std::runtime_error("GameStateInstaller on " + Where(*this) + ": setuper " +
                                             Where(*setuper) + " lists " + ToString(key) + " in " + list +
                                             ", but no setuper describes that state");
                states.push_back(&machine.GetState(key));
            }
            return states;
        };
        // These pointers survive the move of the machine in Start, since only the unique_ptr
        // changes hands and the machine stays where it is.
        auto begin = lookUp(setuper->AdditionalStatesInTheBegining(), "additionalStatesInTheBegining");
        auto end = lookUp(setuper->AdditionalStatesInTheEnd(), "additionalStatesInTheEnd");
        machine.GetState(setuper->Type()).ContactStates(begin, end);
    }

    EGamestate first = useArray ? gameStatesOrder[0] : firstGameState;
    if (!SetuperOf(setupers, first))
        throw std::runtime_error("GameStateInstaller on " + Where(*this) + ": the first state " + ToString(first) +
                                 (useArray ? " (gameStatesOrder[0])" : " (firstGameState)") +
                                 " has no setuper");
    // Panels and OnInit wait for ActivateStates, which activates this state at game start.
    machine.SetState(first);

    // Published after the last check that can throw, so a refused scene leaves the bootstrap's
    // data untouched.
    Bootstrap::gameStates = machine.GetAllStates();
    Bootstrap::systems = std::move(table);
    Bootstrap::currentState = machine.State();
}

// The machine already stands at entry 0, so the loop starts at 1. An order of [A, B, C] activates
// A, then changes to B and to C, and play goes on in C.
void GameStateInstaller::ActivateStates() {
    fsm->State()->Activate();
    for (size_t i = 1; i < statesOrder.size(); ++i) ChangeGameState(statesOrder[i]);
}

// Deactivate must come before ChangeState, because State() returns the new state afterwards.
// Bootstrap::currentState is updated last, so an OnInit run by this activation still reads the
// state being left.
void GameStateInstaller::ChangeGameState(EGamestate type) {
    fsm->State()->Deactivate(false);
    fsm->ChangeState(type);
    fsm->State()->Activate();
    Bootstrap::currentState = fsm->State();
}

// The states die with this component; the bootstrap must not keep pointing at them.
void GameStateInstaller::OnDestroy() {
    // The lists differ when another installer has published its own states since; those must stay.
    // A null fsm means Start never finished.
    if (!fsm || Bootstrap::gameStates != fsm->GetAllStates()) return;
    Bootstrap::currentState = nullptr;
    Bootstrap::gameStates.clear();
    Bootstrap::systems.Clear();
}

}  // namespace Tamrin
