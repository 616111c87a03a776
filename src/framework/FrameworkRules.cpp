/*
 * Checks a scene's states, transitions, panels and records from its components' settings and
 * reports each problem as a finding on the component to correct. FrameworkSceneRules hands out the
 * table of rules, and each rule takes the scene and a findings list. The rules share no data: each
 * builds its own SceneStates, the list of state setupers with their systems, so they can run in
 * any order. Where two rules would meet the same problem, one reports it and the other stays quiet
 * or stops early.
 */
#include "framework/FrameworkRules.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <set>
#include <typeindex>

#include "framework/GameStateInstaller.h"
#include "framework/GameStateSetuper.h"
#include "framework/GameSystem.h"
#include "framework/InjectionsInstaller.h"
#include "ui/UIScreen.h"

namespace Tamrin {
namespace {

using Engine::DormantScene;
using Engine::Findings;

std::string Name(EGamestate state) {
    return ToString(state);
}

// Both maps keep the first entry they see, because emplace leaves an existing key alone. Three
// setupers of one type therefore give two errors, and both name the first setuper.
void CheckStateTable(const DormantScene& scene, Findings& findings) {
    std::map<EGamestate, const GameStateSetuper*> seen;
    std::map<std::type_index, const GameSystem*> systems;
    const SceneStates states(scene);
    for (const StateModel& state : states.All()) {
        auto [it, fresh] = seen.emplace(state.setuper->Type(), state.setuper);
        if (!fresh)
            findings.Error(*state.setuper, "type",
                           fmt::format("a second state {}; the first is {}",
                                       Name(state.setuper->Type()), it->second->Owner().Path()));
        for (const GameSystem* system : state.systems) {
            // The key is the exact runtime class, so a base and a derived system do not clash. The
            // map spans all states, so two systems of one class clash even when they belong to
            // different states.
            auto [at, unique] = systems.emplace(typeid(*system), system);
            if (!unique)
                findings.Error(
                    *system, "",
                    fmt::format("a second {} among the states' systems; the first is on {}",
                                system->TypeName(), at->second->Owner().Path()));
        }
    }
}

// The order the installer starts with, or empty (and an error) when it cannot start.
std::vector<EGamestate> StartOrder(const DormantScene& scene, Findings* findings) {
    auto* installer = scene.FindFirst<GameStateInstaller>();
    if (!installer) {
        // A null findings asks for the order alone. CheckReachable uses that, so a missing
        // installer or an empty array is reported once, by CheckStartOrder.
        if (findings)
            findings->Add({Engine::ESeverity::Error, scene.sceneFile, "",
                           "no active GameStateInstaller: no state is ever built"});
        return {};
    }
    if (installer->UseArray()) {
        if (installer->GameStatesOrder().empty() && findings)
            findings->Error(*installer, "gameStatesOrder", "useArray is on with no states");
        return installer->GameStatesOrder();
    }
    // Without the array the machine starts in one state, so the order has a single entry and no
    // start transition to check.
    return {installer->FirstGameState()};
}

void CheckStartOrder(const DormantScene& scene, Findings& findings) {
    const std::vector<EGamestate> order = StartOrder(scene, &findings);
    // StartOrder has already reported why the order is empty.
    if (order.empty()) return;
    const SceneStates states(scene);
    // Not null here: a non-empty order can only come from an installer that was found.
    auto* installer = scene.FindFirst<GameStateInstaller>();
    const char* field = installer->UseArray() ? "gameStatesOrder" : "firstGameState";
    if (order.front() != EGamestate::Intro)
        findings.Error(
            *installer, field,
            fmt::format("the start order begins with {}, not Intro", Name(order.front())));
    for (EGamestate key : order)
        if (!states.Find(key))
            findings.Error(*installer, field, fmt::format("no state {} in the scene", Name(key)));
}

// Only a listed target is allowed, so an empty list refuses everything, just as an empty list in
// FSMProcessor forbids leaving. A state that does not list itself also refuses a change to itself.
bool Allows(const StateModel& from, EGamestate to) {
    const auto& allowed = from.setuper->AllowedTransitions();
    return std::find(allowed.begin(), allowed.end(), to) != allowed.end();
}

void CheckTransitions(const DormantScene& scene, Findings& findings) {
    const SceneStates states(scene);
    for (const StateModel& state : states.All()) {
        for (EGamestate target : state.setuper->AllowedTransitions())
            if (!states.Find(target))
                findings.Error(*state.setuper, "allowedTransitions",
                               fmt::format("names {}, which has no state", Name(target)));
        // The sub-state lists count only while the flag is on, so names left in them with the flag
        // off are not reported.
        if (!state.setuper->UseAdditionalStates()) continue;
        // The loop holds the addresses of the setuper's own lists, so comparing an address below
        // tells which field to name in the finding.
        for (const auto* list : {&state.setuper->AdditionalStatesInTheBegining(),
                                 &state.setuper->AdditionalStatesInTheEnd()})
            for (EGamestate key : *list)
                if (!states.Find(key))
                    findings.Error(*state.setuper,
                                   list == &state.setuper->AdditionalStatesInTheEnd()
                                       ? "additionalStatesInTheEnd"
                                       : "additionalStatesInTheBegining",
                                   fmt::format("names {}, which has no state", Name(key)));
    }
}

// Entered: the start order as the machine takes it, then every allowed change; a sub-state runs
// whenever its host does.
void CheckReachable(const DormantScene& scene, Findings& findings) {
    const SceneStates states(scene);
    const std::vector<EGamestate> order = StartOrder(scene, nullptr);
    // CheckStartOrder reports both cases. Without a first state there is nothing to walk from, and
    // going on would mark every state unreachable.
    if (order.empty() || !states.Find(order.front())) return;
    std::set<EGamestate> reached{order.front()};
    const StateModel* current = states.Find(order.front());
    for (size_t i = 1; i < order.size(); ++i) {
        // A missing state is skipped and current stays where it is, so the next entry is checked
        // from the last state really entered.
        if (!states.Find(order[i])) continue;
        if (Allows(*current, order[i])) {
            current = states.Find(order[i]);
            reached.insert(order[i]);
        } else {
            // A refused change leaves the machine in its old state, so current does not move. With
            // the order Intro, Shop, Play and an Intro that allows only Play, Shop is reported,
            // and Play is then checked from Intro and entered.
            findings.Error(*current->setuper, "allowedTransitions",
                           fmt::format("the start order enters {} from {}, which this list refuses",
                                       Name(order[i]), Name(current->setuper->Type())));
        }
    }
    // Repeats whole passes until one adds nothing, because a state may be listed before the state
    // that leads to it. If the scene lists Play, Shop, Intro, and Intro leads to Shop and Shop to
    // Play, pass one adds Shop, pass two adds Play and pass three ends the loop. It must end,
    // since the set only grows and is bounded by the scene's states.
    for (bool grew = true; grew;) {
        grew = false;
        for (const StateModel& state : states.All()) {
            if (!reached.count(state.setuper->Type())) continue;
            // A copy, because the sub-states are appended to it and must not end up in the
            // setuper's own list.
            std::vector<EGamestate> next = state.setuper->AllowedTransitions();
            if (state.setuper->UseAdditionalStates()) {
                for (EGamestate k : state.setuper->AdditionalStatesInTheBegining())
                    next.push_back(k);
                for (EGamestate k : state.setuper->AdditionalStatesInTheEnd()) next.push_back(k);
            }
            // The lookup comes first so that a name without a state never enters the set. The
            // second member of insert's result is true only for a new key, and only that asks for
            // another pass.
            for (EGamestate k : next) grew |= states.Find(k) && reached.insert(k).second;
        }
    }
    for (const StateModel& state : states.All())
        if (!reached.count(state.setuper->Type()))
            findings.Error(
                *state.setuper, "type",
                fmt::format(
                    "{} is unreachable: no allowed transition from the start order leads to it",
                    Name(state.setuper->Type())));
}

void CheckPanels(const DormantScene& scene, Findings& findings) {
    const SceneStates states(scene);
    std::map<EGamestate, const UIScreen*> byType;
    std::map<std::type_index, const UIScreen*> byClass;
    for (const UIScreen* panel : scene.Find<UIScreen>()) {
        // The first panel of a type stays in the map and later ones are reported against it. The
        // map is complete before the loop over the states below reads it.
        if (auto [it, fresh] = byType.emplace(panel->Type(), panel); !fresh)
            findings.Error(*panel, "type",
                           fmt::format("a second panel of {}; the first is {}", Name(panel->Type()),
                                       it->second->Owner().Path()));
        // Plain UIScreen panels may repeat, as their type tells them apart. A derived class must
        // be unique because a system finds its panel by class.
        if (typeid(*panel) != typeid(UIScreen))
            if (auto [it, fresh] = byClass.emplace(typeid(*panel), panel); !fresh)
                findings.Error(*panel, "",
                               fmt::format("a second {} panel; the first is {}", panel->TypeName(),
                                           it->second->Owner().Path()));
        if (!states.Find(panel->Type()))
            findings.Error(*panel, "type",
                           fmt::format("a screen without a state: the scene has no state {}",
                                       Name(panel->Type())));
        if (panel->GetScreenFromChild() && panel->Owner().ChildCount() == 0)
            findings.Error(*panel, "getScreenFromChild",
                           "is on, but the panel has no child to show");
    }
    for (const StateModel& state : states.All()) {
        // Only a warning, since a state can run without a panel of its own. An additional screen
        // that is named but missing is an error, because the setuper asks for it explicitly.
        if (!byType.count(state.setuper->Type()))
            findings.Warning(*state.setuper, "type",
                             fmt::format("no panel of {}: every panel closes while it runs",
                                         Name(state.setuper->Type())));
        if (!state.setuper->UseAdditionalScreens()) continue;
        for (EGamestate key : state.setuper->AdditionalScreens())
            if (!byType.count(key))
                findings.Error(*state.setuper, "additionalScreens",
                               fmt::format("names {}, which has no panel", Name(key)));
    }
}

// A system with a screen takes its panel by class when it starts.
void CheckSystemScreens(const DormantScene& scene, Findings& findings) {
    const std::vector<UIScreen*> panels = scene.Find<UIScreen>();
    const SceneStates states(scene);
    for (const StateModel& state : states.All())
        for (GameSystem* system : state.systems) {
            const std::type_info* panelClass = system->PanelClass();
            // A null class means the system uses no screen, so there is nothing to look for.
            if (!panelClass) continue;
            const UIScreen* found = nullptr;
            // Compares exact classes, so a panel derived from the wanted class does not match.
            // With several matches the last one is used here; CheckPanels reports the duplicate.
            for (const UIScreen* panel : panels)
                if (typeid(*panel) == *panelClass) found = panel;
            if (!found) {
                findings.Error(
                    *system, "screen",
                    fmt::format(
                        "state {} has no screen for this system: no active panel in the scene "
                        "is of the class it needs",
                        Name(state.setuper->Type())));
                continue;
            }
            const auto& extra = state.setuper->AdditionalScreens();
            // The panel is open if it belongs to the system's own state, or if that state lists
            // the panel's type among its additional screens and the flag for them is on.
            const bool shown =
                found->Type() == state.setuper->Type() ||
                (state.setuper->UseAdditionalScreens() &&
                 std::find(extra.begin(), extra.end(), found->Type()) != extra.end());
            if (!shown)
                findings.Warning(
                    *system, "screen",
                    fmt::format("its panel {} belongs to {}, so it is closed while {} runs",
                                found->Owner().Path(), Name(found->Type()),
                                Name(state.setuper->Type())));
        }
}

// Records reach the systems only through the injection, from the components that install them;
// the bootstrap refuses a system whose records stay empty.
void CheckRecords(const DormantScene& scene, Findings& findings) {
    const bool injected = !scene.Find<InjectionsInstaller>().empty();
    ERecords provided = ERecords::None;
    // Visits every component because a record source is recognised by its interface, not by one
    // component class. The result is the union of what all sources provide.
    for (const Engine::Component* component : scene.Find<Engine::Component>())
        if (const auto* source = dynamic_cast<const IRecordSource*>(component))
            provided = provided | source->Provides();
    const SceneStates states(scene);
    for (const StateModel& state : states.All())
        for (GameSystem* system : state.systems) {
            const ERecords needed = system->NeededRecords();
            // Clears the provided bits from the needed ones: a system that needs Game and Config
            // in a scene providing only Game lacks Config. Without an injections installer
            // everything needed is missing, whatever the sources provide.
            const ERecords missing = injected ? needed & ~provided : needed;
            if (missing == ERecords::None) continue;
            findings.Error(*system, "",
                           injected
                               ? fmt::format("needs {}, which no installer of the scene provides",
                                             RecordNames(missing))
                               : fmt::format("needs {}, but the scene has no InjectionsInstaller, "
                                             "so no system gets a record",
                                             RecordNames(missing)));
        }
}

// Each entry pairs a description of the rule with its function. A new check has to be added here
// to be run, and its function must take the same two arguments.
constexpr Engine::SceneRule kRules[] = {
    {"two states of one type, two systems of one class", CheckStateTable},
    {"the start order begins with Intro and names existing states", CheckStartOrder},
    {"transitions and sub-states name existing states", CheckTransitions},
    {"every state can be reached", CheckReachable},
    {"panels: unique, each with a state and content", CheckPanels},
    {"systems with a screen find their panel", CheckSystemScreens},
    {"systems find the records they read", CheckRecords},
};

}  // namespace

SceneStates::SceneStates(const Engine::DormantScene& scene) {
    auto* installer = scene.FindFirst<GameStateInstaller>();
    std::vector<GameStateSetuper*> setupers = scene.Find<GameStateSetuper>();
    // With an installer in the scene, its own answer decides which setupers count and in what
    // order; otherwise they stay as the scene found them.
    if (installer) setupers = installer->Setupers(std::move(setupers));
    // Null entries are dropped here, which lets the rules use a state's setuper without checking
    // it.
    for (GameStateSetuper* setuper : setupers)
        if (setuper) states_.push_back(StateModel{setuper, setuper->Systems()});
}

const StateModel* SceneStates::Of(const Engine::Component& system) const {
    // Matches by address, not class, so two systems of one class are told apart. The result points
    // into this object's own list and must not outlive it; null means that no state holds the
    // component.
    for (const StateModel& state : states_)
        for (const GameSystem* s : state.systems)
            if (s == &system) return &state;
    return nullptr;
}

const StateModel* SceneStates::Find(EGamestate type) const {
    // With duplicate types the first state wins, the same one CheckStateTable names as the first.
    // The pointer is valid only as long as this object.
    for (const StateModel& state : states_)
        if (state.setuper->Type() == type) return &state;
    return nullptr;
}

std::span<const Engine::SceneRule> FrameworkSceneRules() {
    // The span refers to a table with static storage, so callers may keep it.
    return kRules;
}

}  // namespace Tamrin
