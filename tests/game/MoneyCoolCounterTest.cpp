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

namespace {

// Boxed digits as the result panel has them: four boxes 100 apart, each holding its label. The
// boxes of leading blanks go, and the counter slides by half the room they leave.
TEST(MoneyCoolCounterFit, OnlyTheNumbersBoxesShowAndStayCentred) {
    Engine::RegisterEngineTypes();
    RegisterGameTypes();
    Testing::TestWorld tw;
    std::string boxes, refs;
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        boxes += std::string(i ? "," : "") + R"({"name": "B)" + n + R"(", "anchor": "Center", "offset": [)" +
                 std::to_string(-150 + 100 * i) + R"(, 0], "size": [90, 120], "children": [{"name": "Char", "id": "c)" +
                 n + R"(", "components": [{"type": "Text"}]}]})";
        refs += std::string(i ? "," : "") + R"({"ref": "c)" + n + R"("})";
    }
    tw.Assets().Write("Scenes/Boxes.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Counter", "anchor": "Center", "size": [400, 120], "components": [
          {"type": "MoneyCoolCounter", "fields": {"_fitToNumber": true, "_chars": [)" + refs + R"(]}}],
          "children": [)" + boxes + "]}]}]}");
    tw.World().SetBuildScenes({"Scenes/Boxes.json"});
    ASSERT_TRUE(tw.World().LoadSceneNow(0));
    Engine::SceneObject* counterObject = tw.World().Find("Canvas/Counter");
    auto* counter = counterObject->GetComponent<MoneyCoolCounter>();
    struct Case {
        int32_t number;
        const char* shown;  // which boxes show, left to right
        float x;            // the counter's shift
    } cases[] = {{5, "___#", -150.0f}, {553, "_###", -50.0f}, {-100, "####", 0.0f}, {0, "___#", -150.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        counter->SetText(c.number);
        std::string shown;
        for (int i = 0; i < 4; ++i)
            shown += tw.World().Find("Canvas/Counter/B" + std::to_string(i))->ActiveSelf() ? '#' : '_';
        EXPECT_EQ(shown, c.shown);
        EXPECT_FLOAT_EQ(counterObject->GetTransform().LocalPosition().x, c.x) << "not piling up between numbers";
    }
}

}  // namespace
