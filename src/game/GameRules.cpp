/*
 * Checks a scene at rest against what the round needs to run, and gathers errors and warnings
 * instead of stopping at the first. Every rule in kRules has the same shape: it reads the scene,
 * appends to the findings and changes no game object. Most garage rules start from the
 * GarageLoadingSystem, which GarageLoading finds and GarageTemplates turns into a list of distinct
 * garages. When a link such as that system or the item list is absent, one rule reports it and the
 * others return quietly, so a single cause does not flood the output. Counts and the bid step
 * repeat the arithmetic of Garage, so the two must change together.
 */
#include "game/GameRules.h"

#include <fmt/core.h>

#include <algorithm>
#include <climits>
#include <set>

#include "engine/Physics.h"
#include "engine/Resources.h"
#include "engine/Rounding.h"
#include "framework/Bootstrap.h"
#include "framework/FrameworkRules.h"
#include "framework/GameStateSetuper.h"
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

namespace {

using Engine::DormantScene;
using Engine::ESeverity;
using Engine::Findings;
using Tamrin::EGamestate;
using Tamrin::SceneStates;
using Tamrin::StateModel;

std::string Name(EGamestate state) {
    return Tamrin::ToString(state);
}

std::string Quote(const std::string& text) {
    return "\"" + text + "\"";
}

// Position of the first system whose dynamic type is T or derives from it, or -1 for none. Since
// -1 is less than every real index, callers must test for it before comparing positions or
// indexing systems.
template <class T>
int IndexIn(const StateModel& state) {
    for (size_t i = 0; i < state.systems.size(); ++i)
        if (dynamic_cast<const T*>(state.systems[i])) return static_cast<int>(i);
    return -1;
}

// Takes the first match in state order, or null. Some callers pass a temporary SceneStates and go
// on using the pointer, so the result must belong to the scene and not to the states object.
GarageLoadingSystem* GarageLoading(const SceneStates& states) {
    for (const StateModel& state : states.All())
        for (Tamrin::GameSystem* system : state.systems)
            if (auto* loading = dynamic_cast<GarageLoadingSystem*>(system)) return loading;
    return nullptr;
}

void CheckLoadingOrder(const DormantScene& scene, Findings& findings) {
    const SceneStates states(scene);
    GarageLoadingSystem* loading = GarageLoading(states);
    if (!loading) {
        // A scene without any state is not a round scene, so it gets no finding here; only one
        // that has states but lacks this system does.
        if (!states.All().empty())
            findings.Add({ESeverity::Error, scene.sceneFile, "",
                          "no state has a GarageLoadingSystem: no round can begin"});
        return;
    }
    // Dereferenced without a test because the system was found in this same states object, so one
    // of its states holds it.
    const StateModel& state = *states.Of(*loading);
    if (state.setuper->Type() != EGamestate::Loading)
        findings.Error(
            *loading, "",
            fmt::format("garage loading belongs to Loading, not {}", Name(state.setuper->Type())));
    // The order is judged inside this one state only. Systems listed as money, garage, cost give
    // 0, 1, 2 and pass; a MoneyCountSystem in another state counts as absent.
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
    const int costAt = IndexIn<GarageCostUISystem>(state);
    // The lower bound is needed: an absent cost system gives -1, which would otherwise count as
    // coming before the garage loading.
    if (costAt >= 0 && costAt < garageAt)
        findings.Error(
            *state.systems[costAt], "",
            "comes before the garage loading, so it shows a garage that does not exist yet");
    if (IndexIn<BotLoadingSystem>(state) < 0)
        findings.Warning(
            *state.setuper, "",
            "no BotLoadingSystem: every auction has no bidders and the first bid wins");
}

// The two counts add up to the garage's item count, and either can be negative when the settings
// are out of range: 5 items with a share of 1.2 give 6 good and -1 bad. Code that compares them
// must therefore stay signed.
struct GarageCounts {
    int32_t good = 0, bad = 0;  // what a round shows
    std::vector<GarageItem*> goodCandidates, badCandidates;
};

GarageCounts Counts(const Garage& garage) {
    GarageCounts counts;
    counts.good = Engine::RoundHalfToEven(garage.GoodItemsCondition() *
                                          static_cast<float>(garage.ItemsCount()));
    counts.bad = garage.ItemsCount() - counts.good;
    const Engine::SceneObject* root = garage.ItemsRoot();
    // Without a root the counts are still valid but both candidate lists are empty, so callers
    // check the root before calling that a shortage.
    if (!root) return counts;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        const Engine::SceneObject* child = root->Child(i);
        // Only direct children count as candidates, as in SpawnItems, and one that is itself
        // switched off is left out.
        if (!child->ActiveSelf()) continue;
        if (auto* item = child->GetComponent<GarageItem>())
            (item->IsGood() ? counts.goodCandidates : counts.badCandidates).push_back(item);
    }
    return counts;
}

// Distinct garages in list order, with empty entries dropped: A, empty, A, B becomes A, B. A
// garage listed twice to make it likelier is thus checked and reported once.
std::vector<Garage*> GarageTemplates(const DormantScene& scene) {
    std::vector<Garage*> garages;
    if (GarageLoadingSystem* loading = GarageLoading(SceneStates(scene)))
        for (const auto& ref : loading->GarageTemplates())
            if (ref.Get() && std::find(garages.begin(), garages.end(), ref.Get()) == garages.end())
                garages.push_back(ref.Get());
    return garages;
}

void CheckGarageList(const DormantScene& scene, Findings& findings) {
    GarageLoadingSystem* loading = GarageLoading(SceneStates(scene));
    // Silent because CheckLoadingOrder already reports the absent system.
    if (!loading) return;
    const auto& list = loading->GarageTemplates();
    if (list.empty()) findings.Error(*loading, "_garageTemplates", "is empty: no round can begin");
    // Walks the raw list, not GarageTemplates, so that the index in the finding is the slot the
    // author has to fill.
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].Get())
            findings.Error(*loading, fmt::format("_garageTemplates[{}]", i), "names no garage");
    // Compared by object address with the template roots, so a template counts as used only if the
    // list refers to that very object; a copy of it would not do.
    std::set<const Engine::SceneObject*> used;
    for (Garage* garage : GarageTemplates(scene)) used.insert(&garage->Owner());
    for (const auto& [root, path] : scene.templatePaths)
        if (root->GetComponent<Garage>() && !used.count(root))
            findings.Warning(
                *root, root->GetComponent<Garage>(), "",
                "a garage template that no round uses (it is not in _garageTemplates)");
}

void CheckGarage(Findings& findings, const Garage& garage) {
    const float share = garage.GoodItemsCondition();
    // Written as a negated range test so that NaN, which fails both comparisons, is reported too.
    if (!(share >= 0.0f && share <= 1.0f))
        findings.Error(garage, "_goodItemsCondition", fmt::format("{} is outside 0..1", share));
    const int32_t itemsCount = garage.ItemsCount();
    if (itemsCount < 0)
        findings.Error(garage, "_itemsCount", fmt::format("{} is below 0", itemsCount));
    const std::pair<const char*, const Engine::SceneObject*> refs[] = {
        {"_endPosition", garage.EndPosition()},
        {"_door", garage.Door()},
        {"_itemsRoot", garage.ItemsRoot()}};
    for (const auto& [field, target] : refs)
        if (!target) findings.Error(garage, field, "refers to nothing");
    const GarageCounts counts = Counts(garage);
    // An unset root was reported above; going on without it would add shortage errors that merely
    // follow from the empty lists.
    if (garage.ItemsRoot()) {
        // The size is cast to signed because the wanted count can be negative; in an unsigned
        // comparison -1 would become a huge number and raise a false shortage.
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
        // Rounding can cause this with a share above 0: 3 items at 0.1 give 0.3, so no good item
        // is shown.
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
    // Ascending order puts the cheapest candidates first, so the leading ones up to each count
    // form the cheapest possible pick.
    std::sort(good.begin(), good.end());
    std::sort(bad.begin(), bad.end());
    // Summed in 64 bits, since a few large costs could overflow 32.
    int64_t cheapest = 0;
    // The second bound covers a garage with too few candidates: the round then shows all of that
    // kind, and so does this sum.
    for (int32_t i = 0; i < counts.good && i < static_cast<int32_t>(good.size()); ++i)
        cheapest += good[i];
    for (int32_t i = 0; i < counts.bad && i < static_cast<int32_t>(bad.size()); ++i)
        cheapest += bad[i];
    // Same factors in the same order and single precision as Garage::GetBidCost, so the rounded
    // step agrees. Costs of 100, 200 and 300 with a multiplier of 1 give 600 * 0.2 = 120. The sum
    // is capped to the 32-bit range first, since prices are 32-bit.
    const int32_t step = Engine::RoundHalfToEven(
        static_cast<float>(std::min<int64_t>(cheapest, INT32_MAX)) * 0.2f * garage.BidMultiply());
    if (step > MoneyCountSystem::kFloorMoney)
        findings.Warning(garage, "_bidMultiply",
                         fmt::format("its cheapest round asks a bid step of {}, above the {} a "
                                     "broke player restarts with",
                                     step, MoneyCountSystem::kFloorMoney));
    // Small totals round away: a cheapest round worth 2 gives 0.4 and so a step of 0. A garage set
    // to show no items is exempt, as its step is 0 anyway.
    if (step <= 0 && itemsCount > 0)
        findings.Warning(garage, "_bidMultiply",
                         fmt::format("its bid step can be {}: the auction would not raise", step));
    // The search starts at the garage itself, not at _itemsRoot, and then keeps the items active
    // in the file, so this set can differ from the candidates in Counts.
    std::vector<GarageItem*> items;
    for (GarageItem* item : garage.Owner().GetComponentsInChildren<GarageItem>(true))
        if (DormantScene::ActiveInFile(item->Owner())) items.push_back(item);
    for (const ItemOverlap& overlap : OverlappingItems(items))
        findings.Warning(garage, "",
                         fmt::format("the colliders of {} and {} overlap by {:.3f} m: the items "
                                     "pass through each other",
                                     overlap.first->Owner().Path(), overlap.second->Owner().Path(),
                                     overlap.depth));
}

void CheckGarages(const DormantScene& scene, Findings& findings) {
    for (Garage* garage : GarageTemplates(scene)) CheckGarage(findings, *garage);
}

// The sales limit is one setting shared by all garages, so it has to fit the smallest. With 5
// sales, a garage showing 4 items is an error and one showing 5 passes.
void CheckSales(const DormantScene& scene, Findings& findings) {
    auto* selling = scene.FindFirst<ItemSelectSystem>();
    if (!selling) return;
    const int32_t sales = selling->MaxSelectedItemCount();
    if (sales <= 0)
        findings.Warning(*selling, "_maxSelectedItemCount",
                         fmt::format("{}: the selling ends before any sale", sales));
    for (Garage* garage : GarageTemplates(scene)) {
        const int32_t shown = garage->ItemsCount();
        if (sales > shown)
            findings.Error(
                *selling, "_maxSelectedItemCount",
                fmt::format("{} sales, but {} shows only {} items: the selling never ends", sales,
                            scene.FileOf(garage->Owner()), shown));
    }
}

void CheckBots(const DormantScene& scene, Findings& findings) {
    auto* bots = scene.FindFirst<BotLoadingSystem>();
    if (!bots) return;
    const int32_t count = bots->BotCount();
    if (count < 0) {
        findings.Error(*bots, "_botCount", fmt::format("{} is below 0", count));
        // Must return here: the loop below casts the count to size_t, where a negative value would
        // turn huge and defeat the bound.
        return;
    }
    // Zero bots is playable, hence a warning and no return; the panel checks below then find
    // nothing to report.
    if (count == 0)
        findings.Warning(*bots, "_botCount", "0: every auction is won by the opening bid");
    std::vector<BotsUI*> panels = scene.Find<BotsUI>(true);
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
        // Bounded by both numbers, so 4 bots with 3 panels give one shortage error and slots 0 to
        // 2 are still checked. Empty slots beyond the bot count are not reported, because no bot
        // would use them.
        for (size_t i = 0; i < list.size() && i < static_cast<size_t>(count); ++i)
            if (!list[i].Get())
                findings.Error(*ui, fmt::format("_bots[{}]", i),
                               fmt::format("bot {} has no panel", i));
    }
}

void CheckItem(Findings& findings, GarageItem& item) {
    // The collider has to sit on the item's own object; one on a child does not satisfy this
    // check.
    if (!item.Owner().GetComponent<Engine::Collider>())
        findings.Error(item, "", "the item has no collider, so a tap can never sell it");
    if (item.cost() <= 0)
        findings.Error(item, "_cost",
                       fmt::format("{}: an item must be worth something", item.cost()));
}

void CheckItems(const DormantScene& scene, Findings& findings) {
    // Every item of every template, the garages' placed copies included: an override there can
    // break what the item's own template has right.
    for (const auto& [root, path] : scene.templatePaths) {
        for (GarageItem* item : root->GetComponentsInChildren<GarageItem>(true))
            CheckItem(findings, *item);
    }
    // Items placed straight in the scene belong to no template, so they need their own pass.
    for (GarageItem* item : scene.Find<GarageItem>(true)) CheckItem(findings, *item);
}

// Follows Bootstrap to its config to the item list and reports only the first broken link, then
// returns null. The caller can therefore stop on null without adding a finding.
std::shared_ptr<GarageItemList> Catalogue(const DormantScene& scene, Findings& findings) {
    auto* bootstrap = scene.FindFirst<Tamrin::Bootstrap>();
    if (!bootstrap) {
        findings.Add(
            {ESeverity::Error, scene.sceneFile, "", "no active Bootstrap: the game never starts"});
        return nullptr;
    }
    const std::shared_ptr<Tamrin::GameConfig>& config = bootstrap->Config();
    if (!config) {
        findings.Error(*bootstrap, "config", "names no GameConfig");
        return nullptr;
    }
    auto list = config->ItemList();
    if (!list) findings.Error(*bootstrap, "config", "its itemList names no GarageItemList");
    return list;
}

// An empty folder gives an empty list without asking the loader. Templates whose root carries no
// GarageItem are skipped.
std::vector<GarageItem*> CatalogueItems(const DormantScene& scene, const std::string& folder) {
    std::vector<GarageItem*> items;
    if (folder.empty()) return items;
    for (Engine::SceneObject* root : scene.resources->LoadAllTemplates(folder))
        if (auto* item = root->GetComponent<GarageItem>()) items.push_back(item);
    return items;
}

void CheckCatalogue(const DormantScene& scene, Findings& findings) {
    std::shared_ptr<GarageItemList> list = Catalogue(scene, findings);
    if (!list) return;
    const std::string where = "GameConfig.itemList";
    const std::vector<GarageItem*> good = CatalogueItems(scene, list->GoodItemsPath());
    // Only the good catalogue must have entries; an empty bad one passes without a finding.
    if (good.empty())
        findings.Add({ESeverity::Error, "", where + "._goodItemsPath",
                      fmt::format("{}: the good catalogue that offer.itemID indexes is empty",
                                  Quote(list->GoodItemsPath()))});
    // Whether an item is good follows from its cost, not from its folder, so a cost edit can leave
    // an item in the wrong catalogue. A cost equal to kGoodAbove still counts as bad.
    for (GarageItem* item : good)
        if (!item->IsGood())
            findings.Warning(
                *item, "_cost",
                fmt::format("{} in the good catalogue, but at most {} makes it a bad item",
                            item->cost(), GarageItem::kGoodAbove));
    const std::vector<GarageItem*> bad = CatalogueItems(scene, list->BadItemsPath());
    for (GarageItem* item : bad)
        if (item->IsGood())
            findings.Warning(
                *item, "_cost",
                fmt::format("{} in the bad catalogue, but above {} makes it a good item",
                            item->cost(), GarageItem::kGoodAbove));
    // A catalogue item no garage places never turns up in a round.
    std::set<std::string> placed;
    for (Garage* garage : GarageTemplates(scene)) {
        for (const GarageItem* item : garage->Owner().GetComponentsInChildren<GarageItem>(true))
            placed.insert(item->Owner().Name());
    }
    for (const auto* folder : {&good, &bad})
        for (GarageItem* item : *folder)
            if (!placed.count(item->Owner().Name()))
                findings.Warning(*item, "", "an item template that no garage of the round places");
}

void CheckValueRange(const DormantScene& scene, Findings& findings) {
    for (GarageResultScreen* screen : scene.Find<GarageResultScreen>()) {
        // Each screen is judged alone, and 1 is the smallest range that passes.
        const int32_t range = screen->ValueRange();
        if (range <= 0)
            findings.Error(*screen, "_valueRange",
                           fmt::format("{}: the bars need a range above 0", range));
    }
}

// Each row pairs a title with a check of the common signature. A check missing from this table
// does not run; CheckGarage and CheckItem are helpers reached through CheckGarages and CheckItems.
constexpr Engine::SceneRule kRules[] = {
    {"money floor, then garage loading, then the garage cost", CheckLoadingOrder},
    {"the round's garage list", CheckGarageList},
    {"garage templates: share, counts, candidates, reach", CheckGarages},
    {"sales per round fit every garage", CheckSales},
    {"bots fit the bidder panels", CheckBots},
    {"items: a collider and a cost", CheckItems},
    {"the item catalogue", CheckCatalogue},
    {"purchase bars' value range", CheckValueRange},
};

}  // namespace

// The span takes its length from the array, so a new row needs no change here. It stays valid for
// the whole run because kRules has static storage.
std::span<const Engine::SceneRule> GameSceneRules() {
    return kRules;
}
