// The validation rules, one small function each, run in the order of the table at the end.
#include <fmt/core.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <typeindex>

#include "analytics/pelorin/PelorinBehaviour.h"
#include "analytics/pelorin/Settings.h"
#include "app/validate/SceneModel.h"
#include "engine/Physics.h"
#include "engine/Resources.h"
#include "engine/Rounding.h"
#include "engine/Ui.h"
#include "framework/Bootstrap.h"
#include "framework/GameStateInstaller.h"
#include "framework/GameStateSetuper.h"
#include "framework/GameSystem.h"
#include "framework/InjectionsInstaller.h"
#include "game/BotLoadingSystem.h"
#include "game/BotUI.h"
#include "game/BotsUI.h"
#include "game/Garage.h"
#include "game/GarageCostUISystem.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"
#include "game/GarageLoadingSystem.h"
#include "game/GarageResultScreen.h"
#include "game/ItemSelectSystem.h"
#include "game/ItemStacking.h"
#include "game/MoneyCountSystem.h"
#include "ui/UIScreen.h"

namespace App::Validation {
namespace {

using Tamrin::EGamestate;

// A fresh player is floored to this much money when a round begins.
constexpr int32_t kFloorMoney = 1000;
// At most this is a bad item; above it a good one.
constexpr int32_t kGoodAbove = 100;

std::string Name(EGamestate state) {
    return Tamrin::ToString(state);
}

std::string Quote(const std::string& text) {
    return "\"" + text + "\"";
}

// Both maps keep the first holder, because emplace does not replace an entry: a third duplicate is
// reported against the first too. The system map spans all states, so one class used in two
// different states counts as a duplicate as well.
void CheckStateTable(const SceneModel& model, Findings& findings) {
    std::map<EGamestate, const Tamrin::GameStateSetuper*> seen;
    std::map<std::type_index, const Tamrin::GameSystem*> systems;
    for (const StateModel& state : model.states) {
        auto [it, fresh] = seen.emplace(state.setuper->Type(), state.setuper);
        if (!fresh)
            findings.Error(*state.setuper, "type",
                           fmt::format("a second state {}; the first is {}",
                                       Name(state.setuper->Type()), it->second->Owner().Path()));
        for (const Tamrin::GameSystem* system : state.systems) {
            // typeid on the object gives its actual class, so a system and one derived from it
            // count as two different classes.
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
std::vector<EGamestate> StartOrder(const SceneModel& model, Findings* findings) {
    // Passing null for findings gets the order without the messages, which lets a second rule use
    // it without reporting the same fault twice.
    auto* installer = model.FindFirst<Tamrin::GameStateInstaller>();
    if (!installer) {
        if (findings)
            findings->Add({ESeverity::Error, model.sceneFile, "",
                           "no active GameStateInstaller: no state is ever built"});
        return {};
    }
    // Fields are found by their name as text and the pointer is used without a null test, so
    // renaming a field in the installer means changing the text here as well.
    const bool useArray = *FieldOf<bool>(*installer, "useArray");
    if (useArray) {
        const auto& order = *FieldOf<std::vector<EGamestate>>(*installer, "gameStatesOrder");
        if (order.empty() && findings)
            findings->Error(*installer, "gameStatesOrder", "useArray is on with no states");
        // May be empty; callers treat that as an installer that cannot start and stop there.
        return order;
    }
    return {*FieldOf<EGamestate>(*installer, "firstGameState")};
}

// Checks the first entry and the existence of each entry. Whether the steps between them are
// allowed is left to CheckReachable.
void CheckStartOrder(const SceneModel& model, Findings& findings) {
    const std::vector<EGamestate> order = StartOrder(model, &findings);
    if (order.empty()) return;
    // Not null here: StartOrder returns a non-empty order only after finding an installer.
    auto* installer = model.FindFirst<Tamrin::GameStateInstaller>();
    const char* field =
        *FieldOf<bool>(*installer, "useArray") ? "gameStatesOrder" : "firstGameState";
    if (order.front() != EGamestate::Intro)
        findings.Error(
            *installer, field,
            fmt::format("the start order begins with {}, not Intro", Name(order.front())));
    for (EGamestate key : order)
        if (!model.State(key))
            findings.Error(*installer, field, fmt::format("no state {} in the scene", Name(key)));
}

// Staying in the same state gets no exception: a state that follows itself in the start order must
// name itself in its own list.
bool Allows(const StateModel& from, EGamestate to) {
    const auto& allowed = from.setuper->AllowedTransitions();
    return std::find(allowed.begin(), allowed.end(), to) != allowed.end();
}

// Allowed transitions are checked for every state, but the two sub-state lists only when their
// switch is on, so leftover entries in a switched-off list raise nothing.
void CheckTransitions(const SceneModel& model, Findings& findings) {
    for (const StateModel& state : model.states) {
        for (EGamestate target : state.setuper->AllowedTransitions())
            if (!model.State(target))
                findings.Error(*state.setuper, "allowedTransitions",
                               fmt::format("names {}, which has no state", Name(target)));
        if (!state.setuper->UseAdditionalStates()) continue;
        // Walks the addresses of the two lists so that one loop body serves both; comparing the
        // address again below tells which field to name. This needs the accessors to return
        // references to the same lists on each call.
        for (const auto* list : {&state.setuper->AdditionalStatesInTheBegining(),
                                 &state.setuper->AdditionalStatesInTheEnd()})
            for (EGamestate key : *list)
                if (!model.State(key))
                    findings.Error(*state.setuper,
                                   list == &state.setuper->AdditionalStatesInTheEnd()
                                       ? "additionalStatesInTheEnd"
                                       : "additionalStatesInTheBegining",
                                   fmt::format("names {}, which has no state", Name(key)));
    }
}

// Entered: the start order as the machine takes it, then every allowed change; a sub-state runs
// whenever its host does.
void CheckReachable(const SceneModel& model, Findings& findings) {
    // Null keeps this quiet, because CheckStartOrder already reports a missing installer, an empty
    // order or a first state that does not exist.
    const std::vector<EGamestate> order = StartOrder(model, nullptr);
    if (order.empty() || !model.State(order.front())) return;
    std::set<EGamestate> reached{order.front()};
    const StateModel* current = model.State(order.front());
    // A missing state is skipped and a refused one is reported, and in both cases current stays
    // where it was. With the order Intro, A, B, where Intro allows only B, A gives the error and B
    // is then tested against Intro and counts as entered.
    for (size_t i = 1; i < order.size(); ++i) {
        if (!model.State(order[i])) continue;
        if (Allows(*current, order[i])) {
            current = model.State(order[i]);
            reached.insert(order[i]);
        } else {
            findings.Error(*current->setuper, "allowedTransitions",
                           fmt::format("the start order enters {} from {}, which this list refuses",
                                       Name(order[i]), Name(current->setuper->Type())));
        }
    }
    // Repeats whole passes until one adds nothing, because a state may become reachable after its
    // turn in the list has passed. With states listed C, B, A, transitions A to B to C and a start
    // at A, the first pass adds B, the second adds C and the third ends the loop. The set can only
    // grow up to the number of states, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (const StateModel& state : model.states) {
            if (!reached.count(state.setuper->Type())) continue;
            // A copy, since the sub-states are appended to it and must not end up in the state's
            // own list.
            std::vector<EGamestate> next = state.setuper->AllowedTransitions();
            if (state.setuper->UseAdditionalStates()) {
                for (EGamestate k : state.setuper->AdditionalStatesInTheBegining())
                    next.push_back(k);
                for (EGamestate k : state.setuper->AdditionalStatesInTheEnd()) next.push_back(k);
            }
            // Keys without a state are stopped before the insert, so they neither enter the set
            // nor keep the loop going. CheckTransitions reports them.
            for (EGamestate k : next) grew |= model.State(k) && reached.insert(k).second;
        }
    }
    for (const StateModel& state : model.states)
        if (!reached.count(state.setuper->Type()))
            findings.Error(
                *state.setuper, "type",
                fmt::format(
                    "{} is unreachable: no allowed transition from the start order leads to it",
                    Name(state.setuper->Type())));
}

std::vector<Tamrin::UIScreen*> Panels(const SceneModel& model) {
    return model.Find<Tamrin::UIScreen>();
}

// Looks from both sides: each panel must be unique and have a state, then each state should have a
// panel. The first loop fills byType, which the second one needs complete.
void CheckPanels(const SceneModel& model, Findings& findings) {
    std::map<EGamestate, const Tamrin::UIScreen*> byType;
    std::map<std::type_index, const Tamrin::UIScreen*> byClass;
    for (const Tamrin::UIScreen* panel : Panels(model)) {
        if (auto [it, fresh] = byType.emplace(panel->Type(), panel); !fresh)
            findings.Error(*panel, "type",
                           fmt::format("a second panel of {}; the first is {}", Name(panel->Type()),
                                       it->second->Owner().Path()));
        // Plain UIScreen panels are exempt, so many of them may exist as long as their state types
        // differ. Derived panels must be unique, since systems find theirs by class and two of one
        // class would be ambiguous.
        if (typeid(*panel) != typeid(Tamrin::UIScreen))
            if (auto [it, fresh] = byClass.emplace(typeid(*panel), panel); !fresh)
                findings.Error(*panel, "",
                               fmt::format("a second {} panel; the first is {}", panel->TypeName(),
                                           it->second->Owner().Path()));
        if (!model.State(panel->Type()))
            findings.Error(*panel, "type",
                           fmt::format("a screen without a state: the scene has no state {}",
                                       Name(panel->Type())));
        // The cast is only there because FieldOf takes a non-const object; the value is read and
        // not changed.
        auto* fromChild =
            FieldOf<bool>(const_cast<Tamrin::UIScreen&>(*panel), "getScreenFromChild");
        if (fromChild && *fromChild && panel->Owner().ChildCount() == 0)
            findings.Error(*panel, "getScreenFromChild",
                           "is on, but the panel has no child to show");
    }
    for (const StateModel& state : model.states) {
        // A warning and not an error, since a state can run with nothing on display. A panel named
        // in additionalScreens but absent is an error, because there the scene asks for it
        // outright.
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
void CheckSystemScreens(const SceneModel& model, Findings& findings) {
    // Fetched once, as the same list is searched for every system that has a screen.
    const std::vector<Tamrin::UIScreen*> panels = Panels(model);
    for (const StateModel& state : model.states)
        for (Tamrin::GameSystem* system : state.systems) {
            // Systems are examined through their visited fields and not by class, so a new system
            // is covered as soon as it exposes a reference field called "screen". Systems without
            // one are passed over.
            Engine::FieldCollector fields;
            system->VisitFields(fields);
            for (const Engine::FieldRef& field : fields.fields) {
                if (std::string_view(field.name) != "screen" ||
                    field.kind != Engine::FieldKind::Ref)
                    continue;
                const Tamrin::UIScreen* found = nullptr;
                // The search does not stop at a match, so with several fitting panels the last one
                // counts. CheckPanels reports two panels of one derived class.
                for (const Tamrin::UIScreen* panel : panels)
                    if (field.ops->accepts(panel)) found = panel;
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
                // The panel is open in this state if it belongs to the state itself or is listed
                // among its additional screens with that switch on. Otherwise the system would
                // work on a closed panel, which is only a warning.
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
}

// Records reach the systems only through the injection, from the components that install them;
// the bootstrap refuses a system whose records stay empty.
void CheckRecords(const SceneModel& model, Findings& findings) {
    const bool injected = !model.Find<Tamrin::InjectionsInstaller>().empty();
    Tamrin::ERecords provided = Tamrin::ERecords::None;
    for (const Engine::Component* component : model.Find<Engine::Component>())
        if (const auto* source = dynamic_cast<const Tamrin::IRecordSource*>(component))
            provided = provided | source->Provides();
    for (const StateModel& state : model.states)
        for (Tamrin::GameSystem* system : state.systems) {
            const Tamrin::ERecords needed = system->NeededRecords();
            const Tamrin::ERecords missing = injected ? needed & ~provided : needed;
            if (missing == Tamrin::ERecords::None) continue;
            findings.Error(*system, "",
                           injected ? fmt::format("needs {}, which no installer of the scene provides",
                                                  Tamrin::RecordNames(missing))
                                    : fmt::format("needs {}, but the scene has no InjectionsInstaller, "
                                                  "so no system gets a record",
                                                  Tamrin::RecordNames(missing)));
        }
}

// Position of the first system of class T in the state, or -1. The dynamic_cast also accepts
// classes derived from T, unlike the exact class comparison in CheckStateTable.
template <class T>
int IndexIn(const StateModel& state) {
    for (size_t i = 0; i < state.systems.size(); ++i)
        if (dynamic_cast<const T*>(state.systems[i])) return static_cast<int>(i);
    return -1;
}

// The first garage loading in state order, or null. The garage rules all start from this one, so a
// second garage loading elsewhere would go unexamined by them.
GarageLoadingSystem* GarageLoading(const SceneModel& model) {
    for (const StateModel& state : model.states)
        for (Tamrin::GameSystem* system : state.systems)
            if (auto* loading = dynamic_cast<GarageLoadingSystem*>(system)) return loading;
    return nullptr;
}

// Compares positions in the state's system list, which stand for the order the systems run in.
// Money at 0, garage loading at 1 and cost display at 2 passes; moving the money to 3 gives an
// error on the money system.
void CheckLoadingOrder(const SceneModel& model, Findings& findings) {
    GarageLoadingSystem* loading = GarageLoading(model);
    if (!loading) {
        // A scene with no states at all gets no message about garage loading here.
        if (!model.states.empty())
            findings.Add({ESeverity::Error, model.sceneFile, "",
                          "no state has a GarageLoadingSystem: no round can begin"});
        return;
    }
    // Can be dereferenced, because the system was found by walking the states. For the same reason
    // garageAt below is not negative.
    const StateModel& state = *model.StateOf(*loading);
    if (state.setuper->Type() != EGamestate::Loading)
        findings.Error(
            *loading, "",
            fmt::format("garage loading belongs to Loading, not {}", Name(state.setuper->Type())));
    const int garageAt = IndexIn<GarageLoadingSystem>(state);
    const int moneyAt = IndexIn<MoneyCountSystem>(state);
    if (moneyAt < 0)
        findings.Error(*state.setuper, "",
                       "no MoneyCountSystem ahead of the garage loading: the money is neither "
                       "floored nor recorded "
                       "before the garage choice compares it");
    else if (moneyAt > garageAt)
        findings.Error(
            *state.systems[moneyAt], "",
            "comes after the garage loading, so the garage choice sees the money before its floor");
    // The cost display is optional: -1 means there is none, and only one placed too early is an
    // error.
    const int costAt = IndexIn<GarageCostUISystem>(state);
    if (costAt >= 0 && costAt < garageAt)
        findings.Error(
            *state.systems[costAt], "",
            "comes before the garage loading, so it shows a garage that does not exist yet");
    if (IndexIn<BotLoadingSystem>(state) < 0)
        findings.Warning(
            *state.setuper, "",
            "no BotLoadingSystem: every auction has no bidders and the first bid wins");
}

// What a garage is set to show, next to the items it has to choose from. The pointers belong to
// the scene objects and are only borrowed.
struct GarageCounts {
    int32_t good = 0, bad = 0;  // what a round shows
    std::vector<GarageItem*> goodCandidates, badCandidates;
};

// Splits the shown items by the garage's share and sorts its placed items into the two groups.
// CheckGarage compares the two halves of the result.
GarageCounts Counts(Garage& garage) {
    GarageCounts counts;
    const int32_t itemsCount = *FieldOf<int32_t>(garage, "_itemsCount");
    const float share = *FieldOf<float>(garage, "_goodItemsCondition");
    // Halves go to the even number: a share of 0.5 with 5 items is 2.5, which gives 2 good and 3
    // bad. The bad count is the remainder, so both add up to the item count. A share above 1 makes
    // it negative: 1.5 with 4 items gives 6 good and -2 bad.
    counts.good = Engine::RoundHalfToEven(share * static_cast<float>(itemsCount));
    counts.bad = itemsCount - counts.good;
    const Engine::SceneObject* root =
        FieldOf<Engine::Ref<Engine::SceneObject>>(garage, "_itemsRoot")->Get();
    // Without a root the counts are still valid but both candidate lists are empty, so a caller
    // must test the root before reading anything into them.
    if (!root) return counts;
    // Only direct children that are switched on and carry the item component themselves are
    // candidates; an item nested deeper is not counted.
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        const Engine::SceneObject* child = root->Child(i);
        if (!child->ActiveSelf()) continue;
        // The limit itself belongs to the bad side: a cost of 100 is bad, 101 is good.
        if (auto* item = child->GetComponent<GarageItem>())
            (item->cost() > kGoodAbove ? counts.goodCandidates : counts.badCandidates)
                .push_back(item);
    }
    return counts;
}

// The garages a round can pick, without empty entries and with repeats dropped, in list order. A
// garage listed twice is therefore checked and reported once.
std::vector<Garage*> GarageTemplates(const SceneModel& model) {
    std::vector<Garage*> garages;
    if (GarageLoadingSystem* loading = GarageLoading(model))
        for (const auto& ref :
             *FieldOf<std::vector<Engine::Ref<Garage>>>(*loading, "_garageTemplates"))
            if (ref.Get() && std::find(garages.begin(), garages.end(), ref.Get()) == garages.end())
                garages.push_back(ref.Get());
    return garages;
}

// Returns quietly when there is no garage loading, since CheckLoadingOrder reports that. This
// reads the raw list and not GarageTemplates, because the empty entries it must report are dropped
// there.
void CheckGarageList(const SceneModel& model, Findings& findings) {
    GarageLoadingSystem* loading = GarageLoading(model);
    if (!loading) return;
    const auto& list = *FieldOf<std::vector<Engine::Ref<Garage>>>(*loading, "_garageTemplates");
    if (list.empty()) findings.Error(*loading, "_garageTemplates", "is empty: no round can begin");
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].Get())
            findings.Error(*loading, fmt::format("_garageTemplates[{}]", i), "names no garage");
    // Compares by scene object: a template whose root carries a Garage but which is not among the
    // listed ones gets a warning.
    std::set<const Engine::SceneObject*> used;
    for (Garage* garage : GarageTemplates(model)) used.insert(&garage->Owner());
    for (const auto& [root, path] : model.templatePaths)
        if (root->GetComponent<Garage>() && !used.count(root))
            findings.Warning(
                *root, root->GetComponent<Garage>(), "",
                "a garage template that no round uses (it is not in _garageTemplates)");
}

void CheckGarage(Findings& findings, Garage& garage) {
    const float share = *FieldOf<float>(garage, "_goodItemsCondition");
    if (!(share >= 0.0f && share <= 1.0f))
        findings.Error(garage, "_goodItemsCondition", fmt::format("{} is outside 0..1", share));
    const int32_t itemsCount = *FieldOf<int32_t>(garage, "_itemsCount");
    if (itemsCount < 0)
        findings.Error(garage, "_itemsCount", fmt::format("{} is below 0", itemsCount));
    for (const char* field : {"_endPosition", "_door", "_itemsRoot"})
        if (!FieldOf<Engine::Ref<Engine::SceneObject>>(garage, field)->Get())
            findings.Error(garage, field, "refers to nothing");
    const GarageCounts counts = Counts(garage);
    if (FieldOf<Engine::Ref<Engine::SceneObject>>(garage, "_itemsRoot")->Get()) {
        if (static_cast<int32_t>(counts.goodCandidates.size()) < counts.good)
            findings.Error(
                garage, "_itemsRoot",
                fmt::format(
                    "{} good items wanted, but only {} good candidates sit directly under it",
                    counts.good, counts.goodCandidates.size()));
        if (static_cast<int32_t>(counts.badCandidates.size()) < counts.bad)
            findings.Error(
                garage, "_itemsRoot",
                fmt::format("{} bad items wanted, but only {} bad candidates sit directly under it",
                            counts.bad, counts.badCandidates.size()));
        if (counts.good <= 0 && !counts.goodCandidates.empty())
            findings.Warning(
                garage, "_goodItemsCondition",
                fmt::format("no good item is ever shown, so its {} good candidates never are",
                            counts.goodCandidates.size()));
        if (counts.bad <= 0 && !counts.badCandidates.empty())
            findings.Warning(
                garage, "_goodItemsCondition",
                fmt::format("only good items are shown, so its {} bad candidates never are",
                            counts.badCandidates.size()));
    }
    // The cheapest round this garage can show: if even that needs more than a floored player
    // has, a player who went broke can never bid on it.
    std::vector<int32_t> good, bad;
    for (const GarageItem* item : counts.goodCandidates) good.push_back(item->cost());
    for (const GarageItem* item : counts.badCandidates) bad.push_back(item->cost());
    std::sort(good.begin(), good.end());
    std::sort(bad.begin(), bad.end());
    int64_t cheapest = 0;
    for (int32_t i = 0; i < counts.good && i < static_cast<int32_t>(good.size()); ++i)
        cheapest += good[i];
    for (int32_t i = 0; i < counts.bad && i < static_cast<int32_t>(bad.size()); ++i)
        cheapest += bad[i];
    const float multiply = *FieldOf<float>(garage, "_bidMultiply");
    const int32_t step = Engine::RoundHalfToEven(
        static_cast<float>(std::min<int64_t>(cheapest, INT32_MAX)) * 0.2f * multiply);
    if (step > kFloorMoney)
        findings.Warning(garage, "_bidMultiply",
                         fmt::format("its cheapest round asks a bid step of {}, above the {} a "
                                     "broke player restarts with",
                                     step, kFloorMoney));
    if (step <= 0 && itemsCount > 0)
        findings.Warning(garage, "_bidMultiply",
                         fmt::format("its bid step can be {}: the auction would not raise", step));
    std::vector<GarageItem*> items;
    for (GarageItem* item : garage.Owner().GetComponentsInChildren<GarageItem>(true))
        if (SceneModel::ActiveInFile(item->Owner())) items.push_back(item);
    for (const ItemOverlap& overlap : OverlappingItems(items))
        findings.Warning(garage, "",
                         fmt::format("the colliders of {} and {} overlap by {:.3f} m: the items "
                                     "pass through each other",
                                     overlap.first->Owner().Path(), overlap.second->Owner().Path(),
                                     overlap.depth));
}

void CheckGarages(const SceneModel& model, Findings& findings) {
    for (Garage* garage : GarageTemplates(model)) CheckGarage(findings, *garage);
}

// The selling ends after a fixed number of sales, so each garage of the round must show at least
// that many items. As many sales as items is fine; each garage that falls short gets its own
// error.
void CheckSales(const SceneModel& model, Findings& findings) {
    auto* selling = model.FindFirst<ItemSelectSystem>();
    if (!selling) return;
    const int32_t sales = *FieldOf<int32_t>(*selling, "_maxSelectedItemCount");
    if (sales <= 0)
        findings.Warning(*selling, "_maxSelectedItemCount",
                         fmt::format("{}: the selling ends before any sale", sales));
    for (Garage* garage : GarageTemplates(model)) {
        const int32_t shown = *FieldOf<int32_t>(*garage, "_itemsCount");
        if (sales > shown)
            findings.Error(
                *selling, "_maxSelectedItemCount",
                fmt::format("{} sales, but {} shows only {} items: the selling never ends", sales,
                            model.FileOf(garage->Owner()), shown));
    }
}

void CheckBots(const SceneModel& model, Findings& findings) {
    auto* bots = model.FindFirst<BotLoadingSystem>();
    if (!bots) return;
    const int32_t count = *FieldOf<int32_t>(*bots, "_botCount");
    // Stops here because the count is cast to an unsigned type further down, where a negative
    // number would turn into a huge bound.
    if (count < 0) {
        findings.Error(*bots, "_botCount", fmt::format("{} is below 0", count));
        return;
    }
    if (count == 0)
        findings.Warning(*bots, "_botCount", "0: every auction is won by the opening bid");
    std::vector<BotsUI*> panels = model.Find<BotsUI>(true);
    // With no bidder display, having bots is the error; zero bots need none, so that case passes
    // without a message.
    if (panels.empty()) {
        if (count > 0)
            findings.Error(*bots, "_botCount",
                           fmt::format("{} bots, but the scene has no BotsUI to show them", count));
        return;
    }
    for (BotsUI* ui : panels) {
        const auto& list = ui->bots();
        if (count > static_cast<int32_t>(list.size()))
            findings.Error(*bots, "_botCount",
                           fmt::format("{} bots, but {} has only {} bidder panels", count,
                                       ui->Owner().Path(), list.size()));
        // Only the slots that the bots will fill are examined. With 3 bots and 5 slots, an empty
        // _bots[3] raises nothing, while an empty _bots[2] does.
        for (size_t i = 0; i < list.size() && i < static_cast<size_t>(count); ++i)
            if (!list[i].Get())
                findings.Error(*ui, fmt::format("_bots[{}]", i),
                               fmt::format("bot {} has no panel", i));
    }
}

// Shared by the template and the scene passes of CheckItems, so both hold items to the same two
// demands.
void CheckItem(Findings& findings, GarageItem& item) {
    if (!item.Owner().GetComponent<Engine::Collider>())
        findings.Error(item, "", "the item has no collider, so a tap can never sell it");
    if (item.cost() <= 0)
        findings.Error(item, "_cost",
                       fmt::format("{}: an item must be worth something", item.cost()));
}

void CheckItems(const SceneModel& model, Findings& findings) {
    // Every item of every template, the garages' placed copies included: an override there can
    // break what the item's own template has right.
    for (const auto& [root, path] : model.templatePaths) {
        // Children are included, so a garage's root leads to the items placed in it. A cost that
        // is wrong in an item's template is thus tested there and again in each copy that carries
        // it.
        for (GarageItem* item : root->GetComponentsInChildren<GarageItem>(true))
            CheckItem(findings, *item);
    }
    for (GarageItem* item : model.Find<GarageItem>(true)) CheckItem(findings, *item);
}

// Follows the chain from Bootstrap to its config to the item list and returns null at the first
// missing link, with a message if findings was given.
std::shared_ptr<GarageItemList> Catalogue(const SceneModel& model, Findings* findings) {
    auto* bootstrap = model.FindFirst<Tamrin::Bootstrap>();
    if (!bootstrap) {
        if (findings)
            findings->Add({ESeverity::Error, model.sceneFile, "",
                           "no active Bootstrap: the game never starts"});
        return nullptr;
    }
    auto config = std::dynamic_pointer_cast<Tamrin::GameConfig>(
        *FieldOf<std::shared_ptr<Tamrin::GameConfig>>(*bootstrap, "config"));
    if (!config) {
        if (findings) findings->Error(*bootstrap, "config", "names no GameConfig");
        return nullptr;
    }
    auto list = config->ItemList();
    if (!list && findings)
        findings->Error(*bootstrap, "config", "its itemList names no GarageItemList");
    return list;
}

// Templates in the folder whose root is not an item are skipped. An empty path gives an empty list
// without asking the loader, and the caller decides whether that matters.
std::vector<GarageItem*> CatalogueItems(const SceneModel& model, const std::string& folder) {
    std::vector<GarageItem*> items;
    if (folder.empty()) return items;
    for (Engine::SceneObject* root : model.resources->LoadAllTemplates(folder))
        if (auto* item = root->GetComponent<GarageItem>()) items.push_back(item);
    return items;
}

void CheckCatalogue(const SceneModel& model, Findings& findings) {
    std::shared_ptr<GarageItemList> list = Catalogue(model, &findings);
    if (!list) return;
    const std::string where = "GameConfig.itemList";
    const std::string goodPath = *FieldOf<std::string>(*list, "_goodItemsPath");
    const std::string badPath = *FieldOf<std::string>(*list, "_badItemsPath");
    const std::vector<GarageItem*> good = CatalogueItems(model, goodPath);
    // Only the good catalogue has to contain something; an empty bad one passes without a message.
    if (good.empty())
        findings.Add({ESeverity::Error, "", where + "._goodItemsPath",
                      fmt::format("{}: the good catalogue that offer.itemID indexes is empty",
                                  Quote(goodPath))});
    // Uses the same limit as Counts, so an item warned about here would be counted in the other
    // group when a garage places it. A cost of 100 is out of place in the good folder, and 101 in
    // the bad one.
    for (GarageItem* item : good)
        if (item->cost() <= kGoodAbove)
            findings.Warning(
                *item, "_cost",
                fmt::format("{} in the good catalogue, but at most {} makes it a bad item",
                            item->cost(), kGoodAbove));
    const std::vector<GarageItem*> bad = CatalogueItems(model, badPath);
    for (GarageItem* item : bad)
        if (item->cost() > kGoodAbove)
            findings.Warning(
                *item, "_cost",
                fmt::format("{} in the bad catalogue, but above {} makes it a good item",
                            item->cost(), kGoodAbove));
    // A catalogue item no garage places never turns up in a round.
    std::set<std::string> placed;
    // Placed items are matched to their templates by object name, so a copy renamed inside a
    // garage no longer counts for its template. Items at any depth count here, while Counts looks
    // at direct children only.
    for (Garage* garage : GarageTemplates(model)) {
        for (const GarageItem* item : garage->Owner().GetComponentsInChildren<GarageItem>(true))
            placed.insert(item->Owner().Name());
    }
    for (const auto* folder : {&good, &bad})
        for (GarageItem* item : *folder)
            if (!placed.count(item->Owner().Name()))
                findings.Warning(*item, "", "an item template that no garage of the round places");
}

void CheckValueRange(const SceneModel& model, Findings& findings) {
    for (GarageResultScreen* screen : model.Find<GarageResultScreen>()) {
        const int32_t range = *FieldOf<int32_t>(*screen, "_valueRange");
        if (range <= 0)
            findings.Error(*screen, "_valueRange",
                           fmt::format("{}: the bars need a range above 0", range));
    }
}

void CheckSettings(const SceneModel& model, Findings& findings) {
    // A scene without the session client needs no settings, so nothing is checked then.
    if (!model.FindFirst<Pelorin::PelorinBehaviour>()) return;
    const std::string file =
        std::string("Resources/") + Pelorin::Settings::SettingsAssetName + ".json";
    std::error_code ec;
    // Tested before loading so that an absent file gets its own message. The error_code form
    // returns false on a file system error instead of throwing.
    if (!std::filesystem::is_regular_file(
            model.resources->Resolve(Pelorin::Settings::SettingsAssetName), ec)) {
        findings.Add(
            {ESeverity::Error, file, "", "the session client's Settings asset is missing"});
        return;
    }
    auto settings = model.resources->Load<Pelorin::Settings>(Pelorin::Settings::SettingsAssetName);
    if (!settings) return;  // the loader has said why
    // The empty test has to come first, because back() on an empty string is undefined.
    if (settings->Url.empty())
        findings.Add(
            {ESeverity::Error, file, "Settings.Url", "is empty: session pings have nowhere to go"});
    else if (settings->Url.back() != '/')
        findings.Add({ESeverity::Warning, file, "Settings.Url",
                      Quote(settings->Url) + " does not end with \"/\", and the client adds none"});
    // Separate from the address checks above, so one run can report both settings.
    if (settings->AppId.empty())
        findings.Add({ESeverity::Warning, file, "Settings.AppId", "is empty"});
}

// A reference to the button or to the object that holds it is enough. This shows only that
// something could listen, not that it does.
void CheckButtons(const SceneModel& model, Findings& findings) {
    for (Engine::Button* button : model.Find<Engine::Button>(true))
        if (!model.referenced.count(button) && !model.referenced.count(&button->Owner()))
            findings.Warning(
                *button, "",
                "no component refers to this button, so nothing listens to its clicks");
}

constexpr Rule kRules[] = {
    {"two states of one type, two systems of one class", CheckStateTable},
    {"the start order begins with Intro and names existing states", CheckStartOrder},
    {"transitions and sub-states name existing states", CheckTransitions},
    {"every state can be reached", CheckReachable},
    {"panels: unique, each with a state and content", CheckPanels},
    {"systems with a screen find their panel", CheckSystemScreens},
    {"systems find the records they read", CheckRecords},
    {"money floor, then garage loading, then the garage cost", CheckLoadingOrder},
    {"the round's garage list", CheckGarageList},
    {"garage templates: share, counts, candidates, reach", CheckGarages},
    {"sales per round fit every garage", CheckSales},
    {"bots fit the bidder panels", CheckBots},
    {"items: a collider and a cost", CheckItems},
    {"the item catalogue", CheckCatalogue},
    {"purchase bars' value range", CheckValueRange},
    {"the session client's settings", CheckSettings},
    {"buttons someone listens to", CheckButtons},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const Rule> Rules() {
    return kRules;
}

}  // namespace App::Validation
