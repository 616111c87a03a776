#include <gtest/gtest.h>

#include "engine/Registry.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "game/HiddenWhileBlank.h"
#include "records/MoneyCountChangedSignal.h"
#include "support/ExpectNear.h"
#include "support/TestWorld.h"

namespace {

// The money pill as the game scene has it: the label fills only when the round announces money.
TEST(HiddenWhileBlank, ThePillShowsOnlyOnceItsLabelHasSomethingToSay) {
    Engine::RegisterEngineTypes();
    RegisterGameTypes();
    Testing::TestWorld tw;
    tw.Assets().Write("Scenes/Pill.json", R"({"objects": [{"name": "Money", "components": [
        {"type": "HiddenWhileBlank", "fields": {"_text": {"ref": "money"}}}],
        "children": [{"name": "Amount", "id": "money", "components": [{"type": "Text", "fields": {"text": ""}},
                     {"type": "MoneyCountUI", "fields": {"_count": {"ref": "money"}}}]}]}]})");
    tw.World().SetBuildScenes({"Scenes/Pill.json"});
    ASSERT_TRUE(tw.World().LoadSceneNow(0));
    Engine::Transform& pill = tw.World().Find("Money")->GetTransform();
    tw.Seconds(1.0, 1.0 / 60.0);
    Testing::ExpectNear(pill.LocalScale(), glm::vec3(0.0f), 1e-6f);  // the title screen: no empty pill

    Engine::Signals::Get<MoneyCountChangedSignal>().Dispatch(1000);
    tw.Seconds(0.5, 1.0 / 60.0);
    Testing::ExpectNear(pill.LocalScale(), glm::vec3(1.0f), 1e-5f);
    EXPECT_EQ(tw.World().Find("Money/Amount")->GetComponent<Engine::Text>()->text, "1000");

    // A label emptied again (a new scene's label before its round) hides the pill again.
    tw.World().Find("Money/Amount")->GetComponent<Engine::Text>()->text.clear();
    tw.Seconds(0.1, 1.0 / 60.0);
    Testing::ExpectNear(pill.LocalScale(), glm::vec3(0.0f), 1e-6f);
}

}  // namespace
