/*
 * Checks the caption that shows a garage's cost. The label is first tested alone with values set
 * directly, then in a loaded round where a system fills it from the current garage, and last a
 * scene without a label must log an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/Ui.h"
#include "game/Garage.h"
#include "game/GarageCostUI.h"

namespace {

using namespace GameTest;

using GarageCostUITest = GameFixture;

// Text and GarageCostUI sit on the same object, so the ref points back to its own id. The fragment
// serves both as a root object and as panel content.
const char* kLabel = R"({"name": "Cost", "id": "cost", "components": [{"type": "Text"},
    {"type": "GarageCostUI", "fields": {"_garageCost": {"ref": "cost"}}}]})";

TEST_F(GarageCostUITest, CaptionPutsTheCostOnItsOwnLine) {
    tw.Assets().Write("Scenes/Cost.json", std::string(R"({"objects": [)") + kLabel + "]}");
    // Loaded without the fixture's Load(), so no bootstrap or state runs and only SetCost()
    // changes the caption.
    ASSERT_TRUE(tw.World().LoadSceneFile(tw.Assets().Path() / "Scenes/Cost.json"));
    auto* label = Get<GarageCostUI>("Cost");
    struct Case {
        int32_t cost;
        const char* text;
    } cases[] = {{0, "GARAGE COST:\n$0"}, {250, "GARAGE COST:\n$250"}, {-3, "GARAGE COST:\n$-3"}};
    for (const Case& c : cases) {
        label->SetCost(c.cost);
        EXPECT_EQ(Get<Engine::Text>("Cost")->text, c.text);
    }
}

TEST_F(GarageCostUITest, ChoiceShowsTheRoundsBidStep) {
    SceneOptions options;
    options.panels = Panels(EGamestate::GarageSelecting, kLabel);
    Load(Scene({State(EGamestate::Loading, {System("GarageLoadingSystem", GarageTemplates())}),
                State(EGamestate::GarageSelecting, {System("GarageCostUISystem")})},
               EGamestate::Loading, options));
    ASSERT_EQ(Current(), EGamestate::GarageSelecting);
    // The expected text is taken from the garage itself; requiring more than 0 keeps a caption
    // that was left at zero from passing.
    const int32_t bid = Game().currentGarage->bidCost();
    EXPECT_GT(bid, 0);
    auto* text = Get<Engine::Text>("Canvas/GarageSelectingPanel/Content/Cost");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "GARAGE COST:\n$" + std::to_string(bid));
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST_F(GarageCostUITest, SystemWithoutLabelOrGarageIsReported) {
    Load(Scene({State(EGamestate::Loading, {System("GarageCostUISystem")})}, EGamestate::Loading));
    // The scene lacks a garage too, yet just one error is expected, the one about the label.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(
        log.Errors()[0],
        "GarageCostUISystem on 'States/Loading/GarageCostUISystem': the scene has no GarageCostUI");
}

}  // namespace
