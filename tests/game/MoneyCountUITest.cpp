/*
 * Checks which money label follows the money signal and what it displays. Labels come from scene
 * and template JSON, and announcements are dispatched directly, without player data. A newer label
 * takes over from the older one, which keeps its last text, and a destroyed label is no longer
 * reached.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/Ui.h"
#include "game/MoneyCountUI.h"
#include "records/MoneyCountChangedSignal.h"

namespace {

using MoneyCountUITest = GameTest::GameFixture;

// The name doubles as the id, so _count points back to the text on the same object. Names
// therefore have to differ within a test.
std::string Label(const std::string& name) {
    return R"({"name": ")" + name + R"(", "id": ")" + name +
           R"(", "components": [{"type": "Text", "fields": {"text": "-"}},
        {"type": "MoneyCountUI", "fields": {"_count": {"ref": ")" +
           name + R"("}}}]})";
}

void Announce(int32_t value) {
    Engine::Signals::Get<MoneyCountChangedSignal>().Dispatch(value);
}

TEST_F(MoneyCountUITest, OnlyTheNewestLabelListens) {
    tw.Assets().Write("Scenes/Labels.json", R"({"objects": [)" + Label("First") + "]}");
    tw.Assets().Write("Resources/Labels/Second.json", R"({"template": )" + Label("Second") + "}");
    ASSERT_TRUE(tw.World().LoadSceneFile(tw.Assets().Path() / "Scenes/Labels.json"));
    Announce(250);
    EXPECT_EQ(Get<Engine::Text>("First")->text, "250");

    Engine::SceneObject* second =
        tw.World().Instantiate(*tw.World().GetResources().LoadTemplate("Labels/Second"));
    Announce(-50);
    EXPECT_EQ(Get<Engine::Text>("First")->text, "250") << "the older label no longer listens";
    EXPECT_EQ(second->GetComponent<Engine::Text>()->text, "-50")
        << "the announced value, sign and all";
    // Exactly one listener is left: the second label replaced the first one's instead of adding
    // its own.
    EXPECT_EQ(Engine::Signals::Get<MoneyCountChangedSignal>().ListenerCount(), 1u);

    // The signal outlives the label: an announcement after its destruction reaches nothing.
    tw.World().Destroy(second);
    tw.Frame();
    Announce(7);
    EXPECT_EQ(Get<Engine::Text>("First")->text, "250");
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST_F(MoneyCountUITest, LabelWithoutTextIsReported) {
    tw.Assets().Write(
        "Scenes/Broken.json",
        R"({"objects": [{"name": "Money", "components": [{"type": "MoneyCountUI"}]}]})");
    ASSERT_TRUE(tw.World().LoadSceneFile(tw.Assets().Path() / "Scenes/Broken.json"));
    // Announcing as well shows that loading and dispatching together log just one error.
    Announce(3);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "MoneyCountUI on 'Money': _count is not set");
}

}  // namespace
