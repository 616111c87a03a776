/*
 * Loads a scene holding one bid timer with its bar and label, then hands the timer a number of
 * seconds and reads both back in the same frame, so no time has to pass between cases.
 */
#include <gtest/gtest.h>

#include "engine/Registry.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "game/BidTimerUI.h"
#include "game/GameTypes.h"
#include "support/TestWorld.h"

namespace {

TEST(BidTimerUI, TwoDigitSecondsRoundedHalfToEvenAndFillOfTen) {
    // The scene text names its components by type, so both registrations have to come before the
    // load.
    RegisterGameTypes();
    Engine::RegisterEngineTypes();
    Testing::TestWorld tw;
    tw.Assets().Write("Scenes/Timer.json", R"({"objects": [
      {"name": "Timer", "components": [{"type": "BidTimerUI", "fields": {
          "_slider": {"ref": "bar"}, "_text": {"ref": "label"}}}],
       "children": [{"name": "Bar", "id": "bar", "components": [{"type": "Image"}]},
                    {"name": "Label", "id": "label", "components": [{"type": "Text"}]}]}]})");
    tw.World().SetBuildScenes({"Scenes/Timer.json"});
    ASSERT_TRUE(tw.World().LoadSceneNow(0));
    auto* timer = tw.World().Find("Timer")->GetComponent<BidTimerUI>();
    auto* bar = tw.World().Find("Timer/Bar")->GetComponent<Engine::Image>();
    auto* label = tw.World().Find("Timer/Label")->GetComponent<Engine::Text>();

    // The label rounds and the bar does not: 9.6 reads 00:10 but fills 0.96. Ties go to the even
    // second, so 2.5 reads 00:02 while 3.5 reads 00:04.
    struct Case {
        float seconds;
        const char* text;
        float fill;
    } cases[] = {
        {9.6f, "00:10", 0.96f}, {7.4f, "00:07", 0.74f}, {10.0f, "00:10", 1.0f},
        {2.5f, "00:02", 0.25f}, {3.5f, "00:04", 0.35f}, {0.0f, "00:00", 0.0f},
        {0.4f, "00:00", 0.04f},
    };
    for (const Case& c : cases) {
        timer->SetTimer(c.seconds);
        EXPECT_EQ(label->text, c.text) << c.seconds;
        EXPECT_FLOAT_EQ(bar->fillAmount, c.fill) << c.seconds;
    }
}

}  // namespace
