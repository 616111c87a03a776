/*
 * Checks the systems that prepare a round during loading: the garage pick, the item catalogue, the
 * start report and the bots. Apart from the bots' test, each loads the same two states and then
 * reads the round's record, the current state and the log. The garage system moves the game to the
 * choice within its own initialisation, so a probe placed behind it shows the state of things
 * before the load has finished.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "analytics/GA.h"
#include "engine/Random.h"
#include "framework/Bootstrap.h"
#include "game/Garage.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"

namespace {

using namespace GameTest;

class GarageLoadingSystemTest : public GameFixture {
protected:
    // Loading: the money system, the garage loading and a probe that records what the garage
    // loading's OnInit left behind; then the garage choice.
    std::string LoadingScene(const std::string& loadingFields = GarageTemplates(),
                             const SceneOptions& options = {}) {
        // The choice has no systems of its own, so what the tests find there was left by the
        // loading state.
        return Scene({State(EGamestate::Loading,
                            {System("MoneyCountSystem"),
                             System("GarageLoadingSystem", loadingFields), System("InitProbe")}),
                      State(EGamestate::GarageSelecting, {})},
                     EGamestate::Loading, options);
    }
};

TEST_F(GarageLoadingSystemTest, ChoiceIsActiveAndItsScreenOpenWhenOnInitReturns) {
    // The flags start as the opposite of what is expected, so the test also fails if the probe
    // never runs.
    struct Seen {
        EGamestate state{};
        bool choiceOpen = false;
        bool loadingOpen = true;
        bool garageSet = false;
    } seen;
    // Has to be set before Load(), which runs OnInit within the call.
    InitProbe::onInit = [&] {
        seen = {Current(), IsOpen(EGamestate::GarageSelecting), IsOpen(EGamestate::Loading),
                static_cast<bool>(Game().currentGarage)};
    };
    Load(LoadingScene());
    EXPECT_EQ(seen.state, EGamestate::GarageSelecting);
    EXPECT_TRUE(seen.choiceOpen);
    EXPECT_FALSE(seen.loadingOpen);
    EXPECT_TRUE(seen.garageSet);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST_F(GarageLoadingSystemTest, WithOneTemplateEveryRoundUsesIt) {
    Load(LoadingScene());
    for (uint32_t round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Affects the reload at the end of this pass, not the garage checked below, which has
        // already been picked. The first garage was therefore chosen before any seed set here.
        Engine::Random::Seed(round * 7919u);
        Garage* garage = Game().currentGarage.Get();
        ASSERT_NE(garage, nullptr);
        EXPECT_EQ(garage->Owner().Name(), "Garage(Clone)");
        EXPECT_EQ(garage->Owner().Parent(), nullptr);
        EXPECT_TRUE(garage->Owner().ActiveInHierarchy());
        // Two is the template's itemsCount, although it lists four items.
        EXPECT_EQ(garage->garageItems().size(), 2u);
        // Compares shared pointers, so the garage must hold the very object the resources return,
        // not an equal copy.
        EXPECT_EQ(garage->itemList(), tw.World().GetResources().Load<GarageItemList>("ItemList"));
        EXPECT_EQ(Current(), EGamestate::GarageSelecting);
        const int loads = tw.World().SceneLoadCount();
        // The count is taken before the restart and compared after one frame, which shows that
        // exactly one reload took place.
        Tamrin::Bootstrap::GameRestart(0);
        tw.Frame();
        ASSERT_EQ(tw.World().SceneLoadCount(), loads + 1);
    }
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST_F(GarageLoadingSystemTest, ReloadsTheCatalogueAndHandsItToTheGarage) {
    Load(LoadingScene());
    std::shared_ptr<GarageItemList> list =
        tw.World().GetResources().Load<GarageItemList>("ItemList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Game().currentGarage->itemList(), list);
    std::vector<std::string> names;
    // The test never calls Load() on the list itself, so any entries prove that the loading system
    // did.
    for (const auto& item : list->allItems())
        names.push_back(item ? item->Owner().Name() : "<empty>");
    EXPECT_EQ(names, (std::vector<std::string>{"Lamp", "Vase", "Box", "Can"}));
}

TEST_F(GarageLoadingSystemTest, ReportsTheStartOnlyWhenProgressionAnalyticsRuns) {
    // The run without GA comes first, so an instance created by the other run can't be there when
    // its absence is checked.
    for (bool withGA : {false, true}) {
        SCOPED_TRACE(withGA ? "with GA" : "without GA");
        log.Clear();
        SceneOptions options;
        options.withGA = withGA;
        Load(LoadingScene(GarageTemplates(), options));
        EXPECT_EQ(static_cast<bool>(GA::instance), withGA);
        EXPECT_EQ(Current(), EGamestate::GarageSelecting);
        // The report names the garage instance, so the clone suffix is part of the text.
        EXPECT_EQ(log.Count("progression Start Garage(Clone)"), withGA ? 1 : 0);
        EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
    }
}

TEST_F(GarageLoadingSystemTest, PicksAmongSeveralTemplates) {
    GarageDesc big = DefaultGarage();
    // Instances are named after the template's object, not its path. Without this both garages
    // would be "Garage(Clone)" and could not be told apart.
    big.name = "Big";
    WriteGarage("Garages/Big", big);
    std::vector<std::string> picked;
    // Stops once both garages have turned up. With an even choice, twelve picks would all be the
    // same in about 1 of 2048 cases, and the seeds are fixed so that a result can be repeated.
    for (uint32_t seed = 1; seed <= 12 && picked.size() < 2; ++seed) {
        Engine::Random::Seed(seed);
        Load(LoadingScene(GarageTemplates({"Garages/Garage", "Garages/Big"})));
        const std::string name = Game().currentGarage->Owner().Name();
        if (std::find(picked.begin(), picked.end(), name) == picked.end()) picked.push_back(name);
    }
    // The order in which the garages turn up depends on the seeds, so it is removed before
    // comparing.
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<std::string>{"Big(Clone)", "Garage(Clone)"}));
}

TEST_F(GarageLoadingSystemTest, BrokenTemplateListIsReportedAndTheGameStaysInLoading) {
    struct Case {
        const char* fields;
        const char* error;
    } cases[] = {
        {R"("_garageTemplates": [])", "_garageTemplates is empty"},
        {R"("_garageTemplates": [null])", "_garageTemplates[0] is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        log.Clear();
        bool probed = false;
        // Set again in each pass, because the flag captured by the previous one no longer exists.
        InitProbe::onInit = [&] { probed = true; };
        Load(LoadingScene(c.fields));
        EXPECT_EQ(Current(), EGamestate::Loading);
        EXPECT_FALSE(Game().currentGarage);
        EXPECT_TRUE(probed) << "the rest of the state still initialises";
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(c.error), std::string::npos) << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find("States/Loading/GarageLoadingSystem"), std::string::npos);
        // Further frames show that the game doesn't move on later either.
        tw.Frames(3);
        EXPECT_EQ(Current(), EGamestate::Loading);
    }
}

TEST_F(GarageLoadingSystemTest, BotsGetTheIdsZeroToCountMinusOne) {
    struct Case {
        int botCount;
        std::vector<int32_t> ids;
    } cases[] = {{0, {}}, {1, {0}}, {3, {0, 1, 2}}, {-2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.botCount);
        Load(Scene(
            {State(EGamestate::Loading,
                   {System("BotLoadingSystem", R"("_botCount": )" + std::to_string(c.botCount)),
                    System("LimitedOfferSystem", R"("_offerDays": [1, 3])")})},
            EGamestate::Loading));
        std::vector<int32_t> ids;
        for (const Bot& bot : Game().bots) ids.push_back(bot.id());
        EXPECT_EQ(ids, c.ids);
    }
    // The log is not cleared between the cases, so this covers all four loads, including the offer
    // system that runs beside the bots.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

}  // namespace
