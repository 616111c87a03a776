#include <gtest/gtest.h>

#include "engine/Registry.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {
class Knob : public Component {
public:
    int32_t count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    glm::vec3 offset{0};
    Ref<Knob> other;
    void VisitFields(FieldVisitor& v) override {
        v("count", count);
        v("speed", speed);
        v("flag", flag);
        v("label", label);
        v("offset", offset);
        v("other", other);
    }
};
}  // namespace

TEST(SceneFile, FieldsTransformsAndReferencesLoad) {
    Registry::Component<Knob>("Knob");
    Testing::TestWorld tw;
    tw.Assets().Write("s.json", R"({"objects": [
      {"name": "A", "id": "a", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Knob", "fields": {"count": -4, "speed": 1.5, "flag": true, "label": "hi",
                                                  "offset": [0, 1, 0], "other": {"ref": "b"}}}],
       "children": [{"name": "B", "id": "b", "position": [1, 0, 0], "components": [{"type": "Knob", "enabled": false}]}]}]})");
    ASSERT_TRUE(tw.World().LoadSceneFile(tw.Assets().Path() / "s.json"));
    SceneObject* a = tw.World().Find("A");
    auto* k = a->GetComponent<Knob>();
    EXPECT_EQ(k->count, -4);
    EXPECT_FLOAT_EQ(k->speed, 1.5f);
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->label, "hi");
    EXPECT_EQ(k->other.Get(), tw.World().Find("A/B")->GetComponent<Knob>());
    EXPECT_FALSE(k->other->Enabled());
    const glm::vec3 b = tw.World().Find("A/B")->GetTransform().Position();
    EXPECT_NEAR(b.x, 1.0f, 1e-5);  // yaw 90 turns +X into -Z, scaled by 2
    EXPECT_NEAR(b.z, 1.0f, 1e-5) << "(" << b.x << "," << b.y << "," << b.z << ")";
}

// Each broken file is refused with a message that names the file and the place; the running
// scene stays.
TEST(SceneFile, BrokenFilesNameWhatAndWhere) {
    Registry::Component<Knob>("Knob");
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({"things": []})", "needs an \"objects\" array"},
        {R"({"objects": [{"id": "x"}]})", "needs a \"name\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "A [Nope]: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"cuont": 1}}]}]})", "A [Knob]: unknown field \"cuont\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"count": "3"}}]}]})", "A [Knob].count: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"count": 3000000000}}]}]})", "out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"offset": [1, 2]}}]}]})", "A [Knob].offset: expected an array of 3 numbers"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Knob", "fields": {"other": {"ref": "ghost"}}}]}]})", "no object with id \"ghost\""},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "position": "up"}]}]})", "A/B: \"position\" must be"},
        {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", "id \"x\" is used twice"},
    };
    for (const auto& c : cases) {
        Testing::TestWorld tw;
        tw.World().CreateObject("Running");
        const auto file = tw.Assets().Write("bad.json", c.text);
        Log::LogCapture log;
        EXPECT_FALSE(tw.World().LoadSceneFile(file)) << c.text;
        ASSERT_EQ(log.Errors().size(), 1u) << c.text;
        EXPECT_NE(log.Errors()[0].find(c.fragment), std::string::npos) << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find("bad.json"), std::string::npos) << log.Errors()[0];
        EXPECT_NE(tw.World().Find("Running"), nullptr);
    }
    Testing::TestWorld tw;
    Log::LogCapture log;
    EXPECT_FALSE(tw.World().LoadSceneFile(tw.Assets().Path() / "missing.json"));
    EXPECT_TRUE(log.Contains("missing.json: file not found"));
}
