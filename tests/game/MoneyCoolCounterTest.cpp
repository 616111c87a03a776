#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/Registry.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "game/MoneyCoolCounter.h"
#include "support/TestWorld.h"

namespace {

// A counter over four labels, written left to right as "Counter/C0".."C3".
class MoneyCoolCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RegisterEngineTypes();
        RegisterGameTypes();
        tw.Assets().Write("Scenes/Counter.json", R"({"objects": [{"name": "Counter", "components": [
            {"type": "MoneyCoolCounter", "fields": {"_chars": [{"ref": "c0"}, {"ref": "c1"}, {"ref": "c2"}, {"ref": "c3"}]}}],
            "children": [{"name": "C0", "id": "c0", "components": [{"type": "Text", "fields": {"text": "x"}}]},
                         {"name": "C1", "id": "c1", "components": [{"type": "Text", "fields": {"text": "x"}}]},
                         {"name": "C2", "id": "c2", "components": [{"type": "Text", "fields": {"text": "x"}}]},
                         {"name": "C3", "id": "c3", "components": [{"type": "Text", "fields": {"text": "x"}}]}]}]})");
        tw.World().SetBuildScenes({"Scenes/Counter.json"});
        ASSERT_TRUE(tw.World().LoadSceneNow(0));
        counter = tw.World().Find("Counter")->GetComponent<MoneyCoolCounter>();
    }
    // The four labels, each in brackets so that spaces and empty labels show.
    std::string Shown() {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += "[" +
                   tw.World()
                       .Find("Counter/C" + std::to_string(i))
                       ->GetComponent<Engine::Text>()
                       ->text +
                   "]";
        return out;
    }

    Testing::TestWorld tw;
    MoneyCoolCounter* counter = nullptr;
};

TEST_F(MoneyCoolCounterTest, ANumberStandsRightAlignedOneCharacterPerLabel) {
    struct Case {
        int32_t num;
        const char* shown;
    } cases[] = {
        {25, "[ ][ ][2][5]"},
        {0, "[ ][ ][ ][0]"},
        {150, "[ ][1][5][0]"},
        {-100, "[-][1][0][0]"},  // the minus sign takes a label of its own
        {-7, "[ ][ ][-][7]"},
        {1234, "[1][2][3][4]"},
        {123456, "[1][2][3][4]"},  // too wide: the rightmost digits are lost
        {-12345, "[-][1][2][3]"},
        {std::numeric_limits<int32_t>::min(), "[-][2][1][4]"},
        {5, "[ ][ ][ ][5]"},  // after a wide number, nothing of it is left
    };
    for (const Case& c : cases) {
        counter->SetText(c.num);
        EXPECT_EQ(Shown(), c.shown) << c.num;
    }
}

TEST_F(MoneyCoolCounterTest, ClearingEmptiesEveryLabel) {
    counter->SetText(1234);
    counter->ClearCounter();
    EXPECT_EQ(Shown(), "[][][][]");
}

}  // namespace
