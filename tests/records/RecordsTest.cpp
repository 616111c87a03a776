/*
 * Checks the game's stored records and the name tables of its enums. The player record is tested
 * for its money rule, its change signal and the order of its visited fields, the config by loading
 * it from JSON in a test world, and the enums by converting values to names and back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "records/ChoiceResult.h"
#include "records/EGamestate.h"
#include "records/GameConfig.h"
#include "records/GameData.h"
#include "records/MoneyCountChangedSignal.h"
#include "records/PlayerData.h"
#include "records/RecordTypes.h"
#include "support/TestWorld.h"

using Tamrin::PlayerData;

namespace {

// Has no fields of its own; it only gives the config's item list a concrete class to be asked for.
class ItemCatalogue : public Engine::ConfigAsset {};

// Keeps the order in which the fields were visited, so comparing the result checks order as well
// as names.
std::vector<std::string> Names(Engine::FieldCollector& c) {
    std::vector<std::string> names;
    for (const auto& f : c.fields) names.push_back(f.name);
    return names;
}

}  // namespace

TEST(PlayerData, MoneyWritesFloorTheStoredValueAndAnnounceThePassedOne) {
    // The signal is reached through a global lookup and the listener captures a local vector by
    // reference. Listeners are therefore removed first, so that others do not interfere, and again
    // at the end, so that none outlives the vector.
    auto& signal = Engine::Signals::Get<MoneyCountChangedSignal>();
    signal.RemoveAllListeners();
    std::vector<int32_t> announced;
    signal.AddListener([&](int32_t v) { announced.push_back(v); });
    struct Case {
        int32_t written, stored;
    };
    // Zero and negative amounts are stored as 1000, while 1 is kept. Listeners hear the raw
    // argument: writing -50 stores 1000 but announces -50.
    for (const Case c : {Case{0, 1000}, Case{1, 1}, Case{-50, 1000}, Case{640, 640}}) {
        PlayerData player;
        player.moneyCount(c.written);
        EXPECT_EQ(player.moneyCount(), c.stored) << c.written;
        EXPECT_EQ(announced.back(), c.written);
    }
    // One announcement for each of the four writes, including those whose stored value was
    // replaced.
    EXPECT_EQ(announced.size(), 4u);
    signal.RemoveAllListeners();
}

TEST(PlayerData, FreshRecordAndItsStoredFieldsInOrder) {
    PlayerData player;
    EXPECT_EQ(player.moneyCount(), 0);
    EXPECT_EQ(player.offer.itemID, 0);
    EXPECT_FALSE(player.offer.reset);
    EXPECT_FALSE(player.showIntro);
    EXPECT_FALSE(player.showTutorial);

    Engine::FieldCollector fields;
    player.VisitFields(fields);
    EXPECT_EQ(Names(fields), (std::vector<std::string>{"_moneyCount", "offer", "showIntro", "showTutorial"}));
    // The offer counts as one nested field here; its own members appear only when it is visited
    // itself, as below.
    EXPECT_EQ(fields.fields[1].kind, Engine::FieldKind::Struct);
    // Loading writes the field directly: a stored 0 stays 0 until the round's money rule.
    *static_cast<int32_t*>(fields.fields[0].ptr) = 0;
    EXPECT_EQ(player.moneyCount(), 0);

    Engine::FieldCollector offer;
    player.offer.VisitFields(offer);
    EXPECT_EQ(Names(offer), (std::vector<std::string>{"itemID", "reset"}));
}

TEST(GameConfig, LoadsAsANamedAssetWithItsCatalogue) {
    // Both asset classes must be registered before the load, since the JSON files name them as
    // text.
    RegisterRecordTypes();
    Engine::Registry::Asset<ItemCatalogue>("ItemCatalogue");
    Testing::TestWorld tw;
    tw.Assets().Write("Resources/Items.json", R"({"asset": "ItemCatalogue", "fields": {}})");
    tw.Assets().Write("Resources/GameConfig.json",
                      R"({"asset": "GameConfig", "fields": {"passCost": 75, "itemList": {"asset": "Items"}}})");
    auto config = tw.World().GetResources().Load<Tamrin::GameConfig>("GameConfig");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->passCost, 75);
    // The list is handed out by requested class: the matching one gives the asset, a different one
    // gives null instead of a wrongly cast pointer.
    EXPECT_NE(config->ItemList<ItemCatalogue>(), nullptr);
    EXPECT_EQ(config->ItemList<Tamrin::GameConfig>(), nullptr) << "another class reads as empty";
    // A config built in code keeps the default of 50; the 75 above came from the file.
    EXPECT_EQ(Tamrin::GameConfig().passCost, 50);
}

TEST(GameData, FreshRecordIsEmpty) {
    Tamrin::GameData game;
    // Index 0 marks the handle that refers to no garage.
    EXPECT_EQ(game.currentGarage.Id().index, 0u);  // Garage is the game's; only its handle is known here
    EXPECT_TRUE(game.bots.empty());
    EXPECT_EQ(game.initMoneyCount, 0);
    EXPECT_EQ(game.payed, 0);
}

// Logs, dumps and scene files name the states and choices through one table each.
TEST(EGamestate, EveryStateAndChoiceHasItsNameBothWays) {
    using Tamrin::EGamestate;
    const std::pair<EGamestate, const char*> states[] = {
        {EGamestate::Loading, "Loading"}, {EGamestate::GarageSelecting, "GarageSelecting"},
        {EGamestate::ItemSelecting, "ItemSelecting"}, {EGamestate::GarageBuyResult, "GarageBuyResult"},
        {EGamestate::Bid, "Bid"}, {EGamestate::Intro, "Intro"}, {EGamestate::Result, "Result"}};
    for (const auto& [state, name] : states) {
        EXPECT_EQ(Tamrin::ToString(state), name);
        EXPECT_EQ(Engine::EnumFromName<EGamestate>(name), state);
    }
    // Values without a name are printed as their number instead of failing.
    EXPECT_EQ(Tamrin::ToString(EGamestate(7)), "7");
    EXPECT_EQ(Tamrin::ToString(EGamestate(0)), "0");
    // Names are matched case-sensitively, and an unknown one gives an empty optional, not some
    // default state.
    EXPECT_EQ(Engine::EnumFromName<EGamestate>("bid"), std::nullopt);
    // Checked while compiling, so the lookups must stay usable in constant expressions.
    static_assert(Engine::EnumFromName<ChoiceResult>("Pass") == ChoiceResult::Pass);
    static_assert(std::string_view(Engine::EnumToName(ChoiceResult::Bid)) == "Bid");
}
