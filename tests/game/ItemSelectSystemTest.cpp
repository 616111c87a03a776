#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Particles.h"
#include "engine/Ui.h"
#include "framework/Bootstrap.h"
#include "framework/FrameworkFixture.h"
#include "framework/ReflectionExtensions.h"
#include "game/GameTypes.h"
#include "game/Garage.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"
#include "game/HeapCount.h"
#include "game/ItemSelectSystem.h"
#include "game/ItemSelectingScreen.h"
#include "records/MoneyCountChangedSignal.h"
#include "support/TestWorld.h"

namespace {

using Tamrin::Bootstrap;
using Tamrin::EGamestate;

// A bought garage in front of the camera: the camera at the origin looks along +Z at four items
// ten units away, unit boxes whose floor lies half a unit below their centres. The vase holds a
// nested cup (an item of its own, hanging a unit above the vase), a lid with a collider but no
// item, and a hidden nested item. The garage shows vase, clock, lamp and rug (the rug sunk deep
// below the floor). The state road is GarageBuyResult -> ItemSelecting -> Result, each state
// with its panel.
//
// The garage's shown list is written in the scene, as the scene file can set any declared
// field: the fixture needs no garage filling of its own.
struct SceneOptions {
    int maxSelected = 3;
    std::string goodItemsPath = "Items/Good";  // catalogue: Clock (index 0), Vase (index 1)
    // UI over the items: a button in the middle of the screen (over the vase), and two pictures
    // that tests place with CoverItem: "Cover" takes taps, "Decoration" lets them through.
    bool withUi = false;
    bool withEffects = true;  // false: the system names no burst and no sound template
    bool withOfferEffects = false;  // the offer's own burst and sound besides
    bool withCamera = true;  // false: no main camera to tap with
    bool withStack = false;  // a stool on the lamp and a pot on the stool, none of them nested
};

// The position is relative to the parent. Text in `extra` is placed straight after the component
// list, so it has to begin with its own comma, as the list of the vase's children does.
std::string Item(const std::string& id, const std::string& name, int cost,
                 const std::string& position, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "id": ")" + id + R"(", "position": )" + position +
           R"(, "components": [{"type": "GarageItem", "fields": {"_cost": )" +
           std::to_string(cost) + R"(}}, {"type": "BoxCollider"}])" + extra + "}";
}

std::string SellingScene(const SceneOptions& o) {
    using FrameworkTest::Join;
    using FrameworkTest::State;
    const std::string lid =
        R"({"name": "Lid", "position": [1.2, 0, 0], "components": [{"type": "BoxCollider"}]})";
    const std::string hidden =
        R"({"name": "Hidden", "active": false, "position": [0, -1.5, 0], "components": [
            {"type": "GarageItem", "fields": {"_cost": 70}}, {"type": "BoxCollider"}]})";
    const std::string vaseChildren =
        R"(, "children": [)" + Join({Item("cup", "Cup", 40, "[0, 2, 0]"), lid, hidden}) + "]";
    const std::string ui = R"(,
        {"name": "Blocker", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Cover", "components": [{"type": "UiRect"}, {"type": "Image", "fields": {"raycastTarget": true}}]},
        {"name": "Decoration", "components": [{"type": "UiRect"}, {"type": "Image"}]})";
    auto panel = [](const std::string& cls, int type, const std::string& fields,
                    const std::string& content) {
        return R"({"name": "Panel)" + std::to_string(type) + R"(", "components": [{"type": ")" +
               cls + R"(", "fields": {"type": )" + std::to_string(type) + fields +
               R"(}}], "children": [{"name": "Content", "active": false, "children": [)" + content +
               "]}]}";
    };
    const std::string counter =
        R"({"name": "Counter", "id": "counter", "components": [{"type": "UiRect"}, {"type": "Text"}]})";
    const std::string system =
        R"({"name": "Selling", "components": [{"type": "ItemSelectSystem", "fields": {
        "_maxSelectedItemCount": )" +
        std::to_string(o.maxSelected) +
        (o.withEffects
             ? R"(, "_sellParticle": {"template": "Fx/Sparks"}, "_sellSound": {"template": "Fx/Coin"})"
             : "") +
        (o.withOfferEffects
             ? R"(, "_offerParticle": {"template": "Fx/OfferSparks"}, "_offerSound": {"template": "Fx/Fanfare"})"
             : "") +
        "}}]}";
    return std::string(R"({"objects": [)") +
           (o.withCamera ? R"({"name": "Main Camera", "components": [{"type": "Camera"}]},)" : "") + R"(
    {"name": "Background", "id": "background", "components": [{"type": "Image"}]},
    {"name": "UI", "components": [{"type": "UIManager", "fields": {"backgroundScreen": {"ref": "background"}}}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
           Join({panel("PanelA", 4, "", ""),
                 panel("ItemSelectingScreen", 3, R"(, "_selledItem": {"ref": "counter"})", counter),
                 panel("PanelE", 10, "", "")}) +
           (o.withUi ? ui : "") + R"(]},
    {"name": "States", "children": [)" +
           Join({State(4, R"("allowedTransitions": [3])", {}),
                 State(3, R"("allowedTransitions": [10])", {system}), State(10, "", {})}) +
           R"(]},
    {"name": "Installers", "components": [
        {"type": "GameStateInstaller", "fields": {"getFromScene": true, "firstGameState": 4}},
        {"type": "InjectionsInstaller"}, {"type": "FakePlayerInstaller"}]},
    {"name": "Boot", "components": [{"type": "Bootstrap", "fields": {"config": {"asset": "GameConfig"}}}]},
    {"name": "Garage", "components": [{"type": "Garage", "fields": {"_itemsRoot": {"ref": "floor"}, "_garageItems": [
        {"ref": "vase"}, {"ref": "clock"}, {"ref": "lamp"}, {"ref": "rug"}]}}], "children": [)" +
           Join({Item("vase", "Vase", 150, "[0, 0, 10]", vaseChildren),
                 Item("clock", "Clock", 120, "[3, 0, 10]"), Item("lamp", "Lamp", 80, "[-3, 0, 10]"),
                 Item("rug", "Rug", 60, "[0, -3, 10]"),
                 R"({"name": "Floor", "id": "floor", "position": [0, -0.5, 0]})"}) +
           (o.withStack ? "," + Join({Item("stool", "Stool", 30, "[-3, 1, 10]"),
                                      Item("pot", "Pot", 20, "[-3, 2, 10]")})
                        : "") +
           R"(]}]})";
}

class ItemSelectSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameworkTest::RegisterTestTypes();
        RegisterGameTypes();
        Bootstrap::ResetForTests();
        const Testing::TempDir& assets = tw.Assets();
        auto itemTemplate = [](const char* name, int cost) {
            return std::string(R"({"template": {"name": ")") + name +
                   R"(", "components": [{"type": "GarageItem", "fields": {"_cost": )" +
                   std::to_string(cost) + "}}]}}";
        };
        assets.Write("Resources/Items/Good/Clock.json", itemTemplate("Clock", 120));
        assets.Write("Resources/Items/Good/Vase.json", itemTemplate("Vase", 150));
        assets.Write("Resources/Items/Bad/Rug.json", itemTemplate("Rug", 60));
        assets.Write(
            "Resources/Fx/Sparks.json",
            R"({"template": {"name": "Sparks", "rotation": [0, 90, 0], "components": [{"type": "ParticleEffect"}]}})");
        assets.Write("Resources/Fx/Coin.json",
                     R"({"template": {"name": "Coin", "rotation": [0, 90, 0], "components": [
                         {"type": "SoundSource", "fields": {"clip": "Sounds/coin.wav", "playOnAwake": true}}]}})");
        assets.Write("Resources/Fx/OfferSparks.json",
                     R"({"template": {"name": "OfferSparks", "components": [{"type": "ParticleEffect", "fields": {
                         "maxParticles": 80, "burstCount": 80, "evenScatter": true}}]}})");
        assets.Write("Resources/Fx/Fanfare.json",
                     R"({"template": {"name": "Fanfare", "components": [
                         {"type": "SoundSource", "fields": {"clip": "Sounds/offer.wav", "playOnAwake": true}}]}})");
        Engine::Signals::Get<MoneyCountChangedSignal>().RemoveAllListeners();
        Engine::Signals::Get<MoneyCountChangedSignal>().AddListener(
            [this](int32_t money) { announced.push_back(money); });
    }
    void TearDown() override {
        Engine::Signals::Get<MoneyCountChangedSignal>().RemoveAllListeners();
        Bootstrap::ResetForTests();
    }

    // Loads the scene, hands the garage to the round as loading would, and enters the selling
    // state with `money` and the offer on catalogue index `offer` (0: the clock); one frame arms
    // its update.
    void StartSelling(const SceneOptions& options = {}, int32_t money = 1000, int32_t offer = 0) {
        // A test may start selling several times, so what the previous start left in Bootstrap is
        // cleared before the next scene loads.
        Bootstrap::ResetForTests();
        // The files are written anew on each call and before the scene is loaded, so each case can
        // name a different catalogue folder.
        tw.Assets().Write("Resources/Catalogue.json",
                          R"({"asset": "GarageItemList", "fields": {"_goodItemsPath": ")" +
                              options.goodItemsPath + R"(", "_badItemsPath": "Items/Bad"}})");
        tw.Assets().Write(
            "Resources/GameConfig.json",
            R"({"asset": "GameConfig", "fields": {"passCost": 50, "itemList": {"asset": "Catalogue"}}})");
        tw.Assets().Write("Scenes/Selling.json", SellingScene(options));
        tw.World().SetBuildScenes({"Scenes/Selling.json"});
        // A failed ASSERT leaves this helper but not the calling test. It is possible here because
        // the function returns void.
        ASSERT_TRUE(tw.World().LoadSceneNow(0));
        tw.Frame();
        player = Last<Tamrin::PlayerData>();
        config = Last<Tamrin::GameConfig>();
        game = Last<Tamrin::GameData>();
        ASSERT_TRUE(player && config && game && config->ItemList());
        // There is no loading state in this scene, so the catalogue is loaded and the garage
        // handed over by hand, both before the selling state is entered.
        config->ItemList()->Load();
        game->currentGarage = Get<Garage>("Garage");
        player->moneyCount(money);
        player->offer.itemID = offer;
        // Setting the money above is announced as well, so the list is emptied to leave just the
        // changes made by sales.
        announced.clear();
        Bootstrap::ChangeGameState(EGamestate::ItemSelecting);
        tw.Frame();
    }

    // Searches from the end, so the item of this type that was added last is found. Gives null
    // when there is none.
    template <class T>
    std::shared_ptr<T> Last() {
        for (auto it = Bootstrap::itemsToInject.rbegin(); it != Bootstrap::itemsToInject.rend();
             ++it)
            if (auto typed = std::dynamic_pointer_cast<T>(*it)) return typed;
        return nullptr;
    }
    // Gives the object itself by default, or one of its components when a type is named. A missing
    // object and a missing component both give null, which lets a test check that something has
    // been sold.
    template <class T = Engine::SceneObject>
    T* Get(const std::string& path) {
        Engine::SceneObject* object = tw.World().Find(path);
        if constexpr (std::is_same_v<T, Engine::SceneObject>)
            return object;
        else
            return object ? object->GetComponent<T>() : nullptr;
    }
    // Taps where a world point shows on the screen.
    void TapAt(const glm::vec3& world) {
        const glm::vec2 point = Engine::Camera::Main()->WorldToScreenPoint(world);
        tw.Tap(point.x, point.y);
    }
    // Puts the UI picture at `path` over where a world point shows.
    void CoverItem(const std::string& path, const glm::vec3& world) {
        // The place is worked out from the camera of the loaded scene, so this has to come after
        // StartSelling; another start loads the pictures afresh and drops the placement.
        const glm::vec2 point = Engine::Camera::Main()->WorldToScreenPoint(world);
        Get<Engine::UiRect>(path)->Place({0, 0}, point, {100, 100});
    }
    std::string Counter() { return Get<Engine::Text>("Canvas/Panel3/Content/Counter")->text; }
    int32_t Sold() { return Get<ItemSelectSystem>("States/State3/Selling")->SelledItemCount(); }

    Engine::Log::LogCapture log;
    Testing::TestWorld tw;
    std::shared_ptr<Tamrin::PlayerData> player;
    std::shared_ptr<Tamrin::GameConfig> config;
    std::shared_ptr<Tamrin::GameData> game;
    std::vector<int32_t> announced;
};

// World positions of what the scene describes relative to its parents. The cup at (0, 2, 0) in the
// vase at (0, 0, 10) stands at (0, 2, 10), and the lid at 1.2 to the side of the vase. Nothing
// stands at kSky.
const glm::vec3 kVase{0, 0, 10}, kCup{0, 2, 10}, kLid{1.2f, 0, 10}, kClock{3, 0, 10},
    kLamp{-3, 0, 10}, kRug{0, -3, 10}, kSky{0, 6, 10};

TEST_F(ItemSelectSystemTest, SellsForTheCostAndThreeTimesItForTheOfferItem) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The expected money is the start plus the cost, or plus three times the cost for the offer
    // item: 1000 + 150 = 1150 for the vase, 1000 + 3 x 150 = 1450 when it is on offer, and 1000 +
    // 3 x 120 = 1360 for the clock. From kMax - 100 even the plain 150 goes 50 too far, so the
    // money stops at kMax. An index outside the catalogue makes no item the offer.
    struct Case {
        const char* what;
        std::string goodItemsPath;
        int32_t offer;
        int32_t money;
        glm::vec3 tap;
        int32_t expected;
    } cases[] = {
        {"plain item", "Items/Good", 0, 1000, kVase, 1150},
        {"offer item", "Items/Good", 1, 1000, kVase, 1450},
        {"offer names another item", "Items/Good", 0, 1000, kClock, 1360},
        {"bad item as plain", "Items/Good", 1, 1000, kRug, 1060},
        {"offer index past the catalogue", "Items/Good", 2, 1000, kVase, 1150},
        {"negative offer index", "Items/Good", -1, 1000, kVase, 1150},
        {"empty catalogue", "Items/None", 0, 1000, kVase, 1150},
        {"offer sale past the limit saturates", "Items/Good", 1, kMax - 100, kVase, kMax},
        {"plain sale past the limit saturates", "Items/Good", 0, kMax - 100, kVase, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneOptions options;
        options.goodItemsPath = c.goodItemsPath;
        // A new scene for each case puts the sold vase back and sets the count to zero again.
        StartSelling(options, c.money, c.offer);
        TapAt(c.tap);
        EXPECT_EQ(player->moneyCount(), c.expected);
        // The list must hold one entry, so the triple price is announced as a single change and
        // not in parts.
        EXPECT_EQ(announced, std::vector<int32_t>{c.expected})
            << "the sale writes through the property";
        EXPECT_EQ(Sold(), 1);
    }
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(ItemSelectSystemTest, CountsSalesToTheLimitAndShowsTheResultOneSecondLater) {
    // Offer index 5 lies outside the catalogue of two, so all three items sell at their plain
    // cost.
    StartSelling({}, 1000, 5);
    EXPECT_EQ(Counter(), "ITEMS SOLD:\n0/3");
    const glm::vec3 taps[] = {kVase, kClock, kLamp};
    const char* counters[] = {"ITEMS SOLD:\n1/3", "ITEMS SOLD:\n2/3", "ITEMS SOLD:\n3/3"};
    for (int i = 0; i < 3; ++i) {
        TapAt(taps[i]);
        EXPECT_EQ(Counter(), counters[i]);
    }
    EXPECT_EQ(player->moneyCount(), 1000 + 150 + 120 + 80);

    // These 30 frames, one for the refused tap and the 27 after it make 58, just short of the
    // one-second wait; four more take it past the second.
    tw.Frames(30);
    TapAt(kRug);  // the limit is reached: the rug stays, the money and counter too
    EXPECT_NE(Get("Garage/Rug"), nullptr);
    EXPECT_EQ(player->moneyCount(), 1350);
    EXPECT_EQ(Counter(), "ITEMS SOLD:\n3/3");
    tw.Frames(27);  // 58 frames after the third sale
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::ItemSelecting);
    tw.Frames(4);
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::Result);
    EXPECT_TRUE(Get("Canvas/Panel10/Content")->ActiveSelf());
    tw.Seconds(2.0);  // the routine ran once: no second change is asked for
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::Result);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(ItemSelectSystemTest, ALimitBelowOneIsReportedAndSellsNothing) {
    SceneOptions options;
    options.maxSelected = 0;
    StartSelling(options);
    // Zero sales already equal a limit of zero, so this tap has to be refused just like one that
    // comes after the last allowed sale.
    TapAt(kVase);
    EXPECT_EQ(Sold(), 0);
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"ItemSelectSystem on 'States/State3/Selling': field "
                                       "_maxSelectedItemCount is 0, so no sale can end the phase"});
}

// As every system names a missing main camera: the error reaches whoever changed the state, the
// panel still shows the count, and the taps sell nothing.
TEST_F(ItemSelectSystemTest, WithoutAMainCameraTheSaleIsRefusedNamingTheSystem) {
    SceneOptions options;
    options.withCamera = false;
    try {
        StartSelling(options);
        ADD_FAILURE() << "the sale began without a camera";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "ItemSelectSystem on 'States/State3/Selling': the scene has no main camera");
    }
    tw.Frame();
    EXPECT_EQ(Counter(), "ITEMS SOLD:\n0/3");
    tw.Tap(540, 960);
    EXPECT_EQ(Sold(), 0);
}

TEST_F(ItemSelectSystemTest, NestedItemsSellOnTheirOwnAndOutliveTheirParentsSale) {
    StartSelling();
    TapAt(kCup);  // only the tapped cup, not the vase it stands in
    EXPECT_EQ(Get("Garage/Vase/Cup"), nullptr);
    EXPECT_NE(Get("Garage/Vase"), nullptr);
    EXPECT_EQ(player->moneyCount(), 1040);

    // The first part has sold the cup, so a fresh scene is needed with the cup back in its vase.
    StartSelling();
    // Handles: a destroyed object's memory goes at the end of the frame.
    const Engine::Ref<Engine::SceneObject> cup = Get("Garage/Vase/Cup");
    const Engine::Ref<Engine::SceneObject> hidden = Get("Garage/Vase/Hidden");
    const Engine::Ref<Engine::SceneObject> lid = Get("Garage/Vase/Lid");
    TapAt(kVase);
    EXPECT_EQ(Get("Garage/Vase"), nullptr);
    EXPECT_EQ(player->moneyCount(), 1150);
    EXPECT_FALSE(lid) << "what is no item goes with the vase";
    EXPECT_FALSE(hidden) << "a hidden item is not standing anywhere: it goes too";
    ASSERT_TRUE(cup);
    // The cup has to leave its parent before the vase is destroyed, or it would go with it. It is
    // now at the top level with its world position kept: what was (0, 2, 0) inside the vase is (0,
    // 2, 10) on its own.
    EXPECT_EQ(cup->Parent(), nullptr);
    EXPECT_TRUE(cup->ActiveInHierarchy());
    EXPECT_NEAR(glm::distance(cup->GetTransform().Position(), kCup), 0.0f, 1e-5f);

    TapAt(kCup);  // the survivor is still for sale
    EXPECT_FALSE(cup);
    // The cup adds its own 40 to the 1150 left by the vase, so both sales are paid separately and
    // both count.
    EXPECT_EQ(player->moneyCount(), 1190);
    EXPECT_EQ(Sold(), 2);
}

// The stack on the lamp: stool and pot, each a unit box, resting on the floor or on one another
// once everything has settled. Heights are of centres; the floor is at -0.5.
TEST_F(ItemSelectSystemTest, WhatStoodOnASoldItemFallsOntoWhatIsBelowAndIsSoldWhereItLands) {
    const glm::vec3 kStool{-3, 1, 10}, kPot{-3, 2, 10};
    struct Sale {
        glm::vec3 tap;  // where the item to sell shows when its turn comes
        const char* sold;
    };
    struct Case {
        const char* what;
        std::vector<Sale> sales;  // each followed by a second of frames
        float stoolY, potY;       // NaN: sold
        int32_t money;
    } cases[] = {
        {"the bottom: both fall together, the pot stays on the stool",
         {{kLamp, "Garage/Lamp"}}, 0.0f, 1.0f, 1080},
        {"the middle: the pot drops onto the lamp", {{kStool, "Garage/Stool"}}, NAN, 1.0f, 1030},
        {"the top: nothing moves", {{kPot, "Garage/Pot"}}, 1.0f, NAN, 1020},
        {"the bottom, then the middle where it landed: the pot reaches the floor",
         {{kLamp, "Garage/Lamp"}, {kLamp, "Garage/Stool"}}, NAN, 0.0f, 1110},
        {"the bottom, then the pot where it landed", {{kLamp, "Garage/Lamp"}, {kStool, "Garage/Pot"}},
         0.0f, NAN, 1100},
    };
    SceneOptions options;
    options.withStack = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartSelling(options);
        const Engine::Ref<Engine::SceneObject> stool = Get("Garage/Stool"), pot = Get("Garage/Pot");
        for (const Sale& sale : c.sales) {
            SCOPED_TRACE(sale.sold);
            ASSERT_NE(Get(sale.sold), nullptr);
            TapAt(sale.tap);
            EXPECT_EQ(Get(sale.sold), nullptr) << "the tap sold the item where it showed";
            tw.Seconds(1.0);
        }
        EXPECT_EQ(player->moneyCount(), c.money);
        const std::pair<const Engine::Ref<Engine::SceneObject>*, float> expected[] = {
            {&stool, c.stoolY}, {&pot, c.potY}};
        for (const auto& [object, y] : expected) {
            EXPECT_EQ(static_cast<bool>(*object), !std::isnan(y));
            if (!*object) continue;
            EXPECT_NEAR((*object)->GetTransform().Position().y, y, 1e-4f);
            EXPECT_NEAR((*object)->GetTransform().Position().x, -3.0f, 1e-5f) << "straight down";
        }
        for (const char* still : {"Garage/Vase", "Garage/Clock", "Garage/Rug"})
            EXPECT_NE(Get(still), nullptr);
        EXPECT_EQ(Get("Garage/Clock")->GetTransform().Position(), kClock)
            << "what rests on the floor stays";
        EXPECT_EQ(Get("Garage/Rug")->GetTransform().Position(), kRug)
            << "what is sunk below the floor is not lifted";
    }
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// A metre's fall under gravity takes 0.45 s: the item is seen on its way, speeding up, and is
// still there for a tap.
TEST_F(ItemSelectSystemTest, AFallIsShortAndSpeedsUpAllocatingNothing) {
    SceneOptions options;
    options.withStack = true;
    StartSelling(options);
    const Engine::Ref<Engine::SceneObject> stool = Get("Garage/Stool");
    TapAt(kLamp);
    std::vector<float> heights;
    heights.reserve(64);
    tw.Frame();
    const long before = GameTest::HeapAllocations();
    for (int frame = 0; frame < 40; ++frame) {
        tw.Frame();
        heights.push_back(stool->GetTransform().Position().y);
    }
    EXPECT_EQ(GameTest::HeapAllocations() - before, 0) << "falling frames";
    EXPECT_GT(heights[10], 0.0f) << "no jump to the floor";
    EXPECT_LT(heights[10], 1.0f);
    EXPECT_LT(heights[5] - heights[10], heights[10] - heights[15]) << "it speeds up";
    EXPECT_NEAR(heights[30], 0.0f, 1e-5f) << "landed within half a second";
    EXPECT_EQ(heights.back(), heights[30]) << "no bounce and no sinking";
}

TEST_F(ItemSelectSystemTest, SaleLeavesAPlayingBurstAndATenthScaleSoundWhereTheItemStood) {
    StartSelling();
    TapAt(kClock);
    // The copies are found at the top level under the template's name with (Clone) added. They are
    // not children of the clock and so remain when it is destroyed.
    Engine::SceneObject* sparks = Get("Sparks(Clone)");
    Engine::SceneObject* coin = Get("Coin(Clone)");
    ASSERT_TRUE(sparks && coin);
    for (Engine::SceneObject* copy : {sparks, coin}) {
        SCOPED_TRACE(copy->Name());
        EXPECT_NEAR(glm::distance(copy->GetTransform().Position(), kClock), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::angle(copy->GetTransform().Rotation()), 0.0f, 1e-4f)
            << "copies carry no rotation";
    }
    EXPECT_TRUE(sparks->GetComponent<Engine::ParticleEffect>()->IsPlaying());
    EXPECT_EQ(coin->GetTransform().LocalScale(), glm::vec3(0.1f));
    EXPECT_EQ(coin->GetComponent<Engine::SoundSource>()->PlayCount(), 1)
        << "the copy plays on its own, once";
}

// The offer's sale is the round's big moment: its burst outnumbers a plain sale's, and it rings
// with a sound of its own instead of the plain clink.
TEST_F(ItemSelectSystemTest, TheOffersSaleBurstsBiggerAndSoundsItsOwnSound) {
    struct Case {
        const char* what;
        int32_t offer;  // catalogue index: 0 the clock, 1 the vase
        glm::vec3 tap;
        bool offerSale;
    } cases[] = {{"plain sale", 0, kVase, false}, {"offer sale", 1, kVase, true}};
    size_t plainParticles = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneOptions options;
        options.withOfferEffects = true;
        StartSelling(options, 1000, c.offer);
        TapAt(c.tap);
        size_t particles = 0;
        for (const Engine::ParticleEffect* effect : tw.World().FindAll<Engine::ParticleEffect>())
            if (glm::distance(effect->GetTransform().Position(), c.tap) < 1e-4f) particles += effect->Live().size();
        EXPECT_NE(Get("Sparks(Clone)"), nullptr) << "every sale keeps the plain burst";
        EXPECT_EQ(Get("OfferSparks(Clone)") != nullptr, c.offerSale);
        EXPECT_EQ(Get("Fanfare(Clone)") != nullptr, c.offerSale);
        EXPECT_EQ(Get("Coin(Clone)") != nullptr, !c.offerSale);
        if (c.offerSale)
            EXPECT_GT(particles, plainParticles);
        else
            plainParticles = particles;
        EXPECT_GT(particles, 0u);
    }
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(ItemSelectSystemTest, MissingEffectTemplatesAreReportedAndTheSaleGoesOn) {
    SceneOptions options;
    options.withEffects = false;
    StartSelling(options);
    TapAt(kVase);
    EXPECT_EQ(Get("Garage/Vase"), nullptr);
    EXPECT_EQ(player->moneyCount(), 1150);
    EXPECT_EQ(Counter(), "ITEMS SOLD:\n1/3");
    // The whole list is compared, so each gap is reported once, the particle effect before the
    // sound, and nothing else is logged.
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"ItemSelectSystem on 'States/State3/Selling': field "
                                        "_sellParticle names no particle effect",
                                        "ItemSelectSystem on 'States/State3/Selling': field "
                                        "_sellSound names no sound source"}));
}

TEST_F(ItemSelectSystemTest, DisposeHidesTheUnsoldItemsOfTheGarageOnly) {
    StartSelling();
    // This sale moves the cup to the top level, where it is looked up further down.
    TapAt(kVase);
    Bootstrap::GameRestart(0);  // disposes every state before the reload at the end of the frame
    // No frame may run between the restart and these checks, because the reload would replace the
    // items whose flags are read here.
    for (const char* unsold : {"Garage/Clock", "Garage/Lamp", "Garage/Rug"}) {
        SCOPED_TRACE(unsold);
        ASSERT_NE(Get(unsold), nullptr);
        EXPECT_FALSE(Get(unsold)->ActiveSelf());
    }
    EXPECT_TRUE(Get("Cup")->ActiveSelf())
        << "the nested survivor was never one of the garage's items";
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(ItemSelectSystemTest, DisposeWithoutAGarageDoesNothing) {
    StartSelling();
    // The list of items to hide is reached through currentGarage, so with none set the clock stays
    // as it is, although it still stands in the scene.
    game->currentGarage = nullptr;
    Bootstrap::GameRestart(0);
    EXPECT_TRUE(Get("Garage/Clock")->ActiveSelf());
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(ItemSelectSystemTest, TapsThatReachNoItemSellNothing) {
    SceneOptions options;
    options.withUi = true;
    StartSelling(options);
    // Both pictures lie over an item, but Cover is written with raycastTarget set and Decoration
    // without it, so the clock is shielded and the lamp can still be tapped.
    CoverItem("Canvas/Cover", kClock);
    CoverItem("Canvas/Decoration", kLamp);
    int clicks = 0;
    Get<Engine::Button>("Canvas/Blocker")->AddListener([&] { ++clicks; });
    // The sky, a collider of the vase that is no item itself, the button over the vase and the
    // panel picture over the clock.
    for (glm::vec3 tap : {kSky, kLid, kVase, kClock}) TapAt(tap);
    // The single click comes from the tap on the vase: it stands straight ahead of the camera, in
    // the middle of the screen, where the button is.
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(Get("Garage/Vase"), nullptr);
    EXPECT_NE(Get("Garage/Clock"), nullptr);
    EXPECT_EQ(Sold(), 0);
    EXPECT_EQ(player->moneyCount(), 1000);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(Counter(), "ITEMS SOLD:\n0/3");
    TapAt(kLamp);  // a picture that takes no taps is no cover
    EXPECT_EQ(Get("Garage/Lamp"), nullptr);
    EXPECT_EQ(Sold(), 1);
}

TEST_F(ItemSelectSystemTest, SteadySellingFramesAllocateNothing) {
    SceneOptions options;
    options.withUi = true;
    options.maxSelected = 1;
    StartSelling(options);
    CoverItem("Canvas/Cover", kRug);
    // None of these taps sells anything, so the round can repeated without using up the limit of
    // one. The vase is under the button and the rug under the cover, so the UI takes both taps.
    auto steady = [&] {
        tw.Frames(3);
        for (glm::vec3 tap : {kSky, kLid, kVase, kRug}) TapAt(tap);  // nothing, no item, the UI's
        tw.Frames(3);
    };
    steady();  // first use of each path
    // The count starts after one full pass, so memory taken on first use stays out of it, and the
    // second pass has to manage without a single allocation.
    long before = GameTest::HeapAllocations();
    steady();
    EXPECT_EQ(GameTest::HeapAllocations() - before, 0) << "before the limit";

    // The sale itself may allocate, so it happens outside the measured part.
    TapAt(kClock);
    // Another unmeasured pass, now with the limit reached. A pass takes 3 + 4 + 3 = 10 frames, so
    // two of them and the extra tap stay well within the one-second wait, and the state does not
    // change during the count.
    steady();
    before = GameTest::HeapAllocations();
    steady();
    TapAt(kLamp);  // refused: the limit is reached
    EXPECT_EQ(GameTest::HeapAllocations() - before, 0) << "while waiting for the result";
    EXPECT_EQ(Sold(), 1);
}

TEST(ItemSelectingScreen, ShowsTheSalesAgainstTheLimitOnTwoLines) {
    FrameworkTest::RegisterTestTypes();
    RegisterGameTypes();
    Engine::Log::LogCapture log;
    Testing::TestWorld tw;
    Engine::SceneObject* object = tw.World().CreateObject("Panel");
    auto* text = tw.World().CreateObject("Counter", object)->AddComponent<Engine::Text>();
    auto* screen = object->AddComponent<ItemSelectingScreen>();
    // FetchField gives access to the field itself, so the assignment links the text to the screen
    // as a scene file would. The type named here has to be the declared type of the field.
    Tamrin::ReflectionExtensions::FetchField<Engine::Ref<Engine::Text>>(*screen, "_selledItem") =
        text;
    struct Case {
        int32_t sold, max;
        const char* shown;
    } cases[] = {
        {0, 3, "ITEMS SOLD:\n0/3"}, {2, 5, "ITEMS SOLD:\n2/5"}, {12, 100, "ITEMS SOLD:\n12/100"}};
    for (const Case& c : cases) {
        // The same screen is written to again for each case, so a new text has to replace the old
        // one completely, including when the numbers grow to more digits.
        screen->SetSelledItemText(c.sold, c.max);
        EXPECT_EQ(text->text, c.shown);
    }
    EXPECT_TRUE(log.Errors().empty());

    Engine::SceneObject* unwiredObject = tw.World().CreateObject("Unwired");
    tw.World().CreateObject("Content", unwiredObject);
    auto* unwired = unwiredObject->AddComponent<ItemSelectingScreen>();
    // With no text linked, the call has to return after logging one error that names the object
    // and the field. The log was empty up to here, so the list holds the error of this call alone.
    unwired->SetSelledItemText(1, 3);
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{
                  "ItemSelectingScreen on 'Unwired': field _selledItem names no text"});
}

}  // namespace
