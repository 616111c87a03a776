/*
 * Loads a small canvas of panels from JSON and checks how UIManager finds them by state and by
 * class, what opening and closing does to their contents, linked elements and the shared
 * background, and how duplicate panels make it refuse its tables. The lookups are static and
 * depend on the loaded scene, so each test calls Load first. The "type" numbers in the scene are
 * EGamestate values: 1 is Loading, 2 GarageSelecting, 5 Bid and 10 Result.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Ui.h"
#include "support/TestWorld.h"
#include "ui/UIManager.h"
#include "ui/UiTypes.h"

using Tamrin::EGamestate;
using Tamrin::UIManager;

namespace {

// Each N gives a distinct class, which the lookup by exact class needs to tell the panels apart.
template <int N>
class Panel : public Tamrin::UIScreen {
public:
    int subscribed = 0;
    void Subscribe() override { ++subscribed; }
};

// A: Loading, content from its first child, hides "Shared" on open, uses the background.
// B: GarageSelecting, explicit content "BContent", shows "Shared" and "Hint" on hide, no background.
// C: a plain UIScreen for Bid. D: Result, on an inactive object.
const char* kScene = R"({"objects": [
  {"name": "Background", "id": "bg", "components": [{"type": "Image"}]},
  {"name": "UI", "components": [{"type": "UIManager", "fields": {"backgroundScreen": {"ref": "bg"}}}]},
  {"name": "Shared", "id": "shared"}, {"name": "Hint", "id": "hint", "active": false}, {"name": "Other", "id": "other"},
  {"name": "Canvas", "children": [
    {"name": "A", "components": [{"type": "PanelA", "fields": {"type": 1, "screen": {"ref": "other"},
        "useBackground": true, "backgroundColor": [1, 0, 0, 1], "backgroundSprite": "a.png",
        "elementsToHideOnOpen": [{"ref": "shared"}]}}],
     "children": [{"name": "Content", "active": false}]},
    {"name": "B", "components": [{"type": "PanelB", "fields": {"type": 2, "getScreenFromChild": false,
        "screen": {"ref": "bContent"}, "backgroundColor": [0, 1, 0, 0.5], "backgroundSprite": "b.png",
        "showElementsOnHide": false, "elementsToShowOnHide": [{"ref": "shared"}, {"ref": "hint"}]}}],
     "children": [{"name": "First"}, {"name": "BContent", "id": "bContent", "active": false}]},
    {"name": "C", "components": [{"type": "UIScreen", "fields": {"type": 5}}], "children": [{"name": "Content"}]},
    {"name": "D", "active": false, "components": [{"type": "PanelD", "fields": {"type": 10}}],
     "children": [{"name": "Content"}]}
  ]}
]})";

struct UIManagerTest : ::testing::Test {
    void SetUp() override {
        Engine::RegisterEngineTypes();
        Tamrin::RegisterUiTypes();
        Engine::Registry::Component<Panel<1>>("PanelA");
        Engine::Registry::Component<Panel<2>>("PanelB");
        Engine::Registry::Component<Panel<4>>("PanelD");
    }
    // Overwrites the same scene file and loads it as build scene 0, so one test can load several
    // scenes in turn.
    void Load(const std::string& json) {
        tw.Assets().Write("Scenes/Ui.json", json);
        tw.World().SetBuildScenes({"Scenes/Ui.json"});
        ASSERT_TRUE(tw.World().LoadSceneNow(0));
    }
    // The path must exist in the loaded scene.
    bool Active(const char* path) { return tw.World().Find(path)->ActiveSelf(); }
    Engine::Image& Background() { return *tw.World().Find("Background")->GetComponent<Engine::Image>(); }

    // Declared before tw, so it is capturing before the world is built and until after it is
    // destroyed.
    Engine::Log::LogCapture log;
    Testing::TestWorld tw;
};

}  // namespace

TEST_F(UIManagerTest, TablesHoldActivePanelsByStateAndExactClass) {
    Load(kScene);
    auto* a = tw.World().Find("Canvas/A")->GetComponent<Panel<1>>();
    EXPECT_EQ(UIManager::GetUIScreen<Panel<1>>(), a);
    EXPECT_EQ(UIManager::GetUIScreen(EGamestate::Loading), a);
    EXPECT_EQ(UIManager::GetUIScreen(EGamestate::Bid)->Type(), EGamestate::Bid);
    EXPECT_EQ(a->subscribed, 1);
    EXPECT_EQ(a->Screen(), tw.World().Find("Canvas/A/Content")) << "the first child wins over a set screen";
    // B turns getScreenFromChild off, so its explicit BContent is used although First is its first
    // child.
    EXPECT_EQ(UIManager::GetUIScreen<Panel<2>>()->Screen(), tw.World().Find("Canvas/B/BContent"));
    EXPECT_THROW(UIManager::GetUIScreen<Tamrin::UIScreen>(), std::runtime_error) << "plain panels are not in the class table";
    EXPECT_THROW(UIManager::GetUIScreen<Panel<4>>(), std::runtime_error) << "inactive panel object";
    EXPECT_THROW(UIManager::GetUIScreen(EGamestate::Result), std::runtime_error);
    // Opening additionally needs a panel for the state, whereas OpenScreen accepts a state without
    // one, as Intro shows in the next test.
    EXPECT_THROW(UIManager::OpenScreenAdditionaly(EGamestate::Result), std::runtime_error);
}

TEST_F(UIManagerTest, OpeningSwapsPanelsElementsAndBackground) {
    Load(kScene);
    UIManager::OpenScreen(EGamestate::GarageSelecting);
    EXPECT_TRUE(Active("Canvas/B/BContent"));
    EXPECT_FALSE(Active("Canvas/A/Content"));
    // Unlike A's content, C's is not marked inactive in the scene, so this one really had to be
    // closed.
    EXPECT_FALSE(Active("Canvas/C/Content"));
    EXPECT_FALSE(Active("Background")) << "B does not use the background";
    EXPECT_EQ(Background().sprite, "b.png") << "but still sets its picture and tint";
    EXPECT_EQ(Background().color, glm::vec4(0, 1, 0, 0.5f));

    // Closing B shows Shared and Hint; A's opening hides Shared again.
    UIManager::OpenScreen(EGamestate::Loading);
    EXPECT_TRUE(Active("Canvas/A/Content"));
    EXPECT_FALSE(Active("Canvas/B/BContent"));
    // Shared is in both B's show list and A's hide list; it ends hidden only because B closes
    // before A opens. The reverse order would leave it visible.
    EXPECT_FALSE(Active("Shared"));
    // Hint starts inactive and only B's elementsToShowOnHide names it, so closing B showed it,
    // even with showElementsOnHide false.
    EXPECT_TRUE(Active("Hint"));
    EXPECT_TRUE(Active("Background"));
    EXPECT_EQ(Background().color, glm::vec4(1, 0, 0, 1));

    UIManager::OpenScreenAdditionaly(EGamestate::Bid);
    EXPECT_TRUE(Active("Canvas/A/Content"));
    EXPECT_TRUE(Active("Canvas/C/Content"));
    UIManager::CloseScreen(EGamestate::Bid);
    EXPECT_FALSE(Active("Canvas/C/Content"));

    // A state without a panel closes everything and leaves the background alone.
    UIManager::OpenScreenAdditionaly(EGamestate::Bid);
    // A and C are both open here, so the switch has to close every open panel, not just the last
    // one opened.
    UIManager::OpenScreen(EGamestate::Intro);
    EXPECT_FALSE(Active("Canvas/A/Content"));
    EXPECT_FALSE(Active("Canvas/C/Content"));
    EXPECT_TRUE(Active("Background"));
    EXPECT_EQ(Background().sprite, "a.png");

    UIManager::ChangeBackground("plain.png");
    // Changing only the picture also resets the tint, from A's red to white.
    EXPECT_EQ(Background().color, glm::vec4(1.0f));
}

TEST_F(UIManagerTest, DuplicatePanelsRefuseTheWholeTable) {
    struct Case {
        std::string extra, error;
    };
    // Each case breaks one rule: the first Twin shares state 1 with A but has another class, the
    // second shares B's class but takes the unused state 3.
    const Case cases[] = {
        {R"({"name": "Twin", "components": [{"type": "UIScreen", "fields": {"type": 1}}], "children": [{"name": "C"}]})",
         "panels PanelA on 'Canvas/A' and UIScreen on 'Canvas/Twin' both belong to state Loading"},
        {R"({"name": "Twin", "components": [{"type": "PanelB", "fields": {"type": 3}}], "children": [{"name": "C"}]})",
         "panels PanelB on 'Canvas/B' and PanelB on 'Canvas/Twin' are of the same class PanelB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        log.Clear();
        std::string scene = kScene;
        const std::string anchor = R"({"name": "D")";
        // Inserting before D puts Twin inside Canvas and after A and B, which gives the path and
        // the order in the expected messages. The anchor must match the text of kScene exactly.
        scene.insert(scene.find(anchor), c.extra + ",\n");
        Load(scene);
        // Clearing the log above makes this count cover the current case alone; the assertion also
        // guards the index below.
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(c.error), std::string::npos) << log.Errors()[0];
        EXPECT_FALSE(UIManager::TablesValid());
        // In the second case Loading itself has no duplicate, yet its lookup throws too, since one
        // conflict rejects everything.
        EXPECT_THROW(UIManager::GetUIScreen(EGamestate::Loading), std::runtime_error);
        // Panels are not subscribed when the tables are refused.
        EXPECT_EQ(tw.World().Find("Canvas/A")->GetComponent<Panel<1>>()->subscribed, 0);
    }
    // A refusal does not stick: the next valid scene builds the tables again.
    Load(kScene);
    EXPECT_TRUE(UIManager::TablesValid());
}
