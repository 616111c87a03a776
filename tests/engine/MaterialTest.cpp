/*
 * Checks how materials are loaded from JSON files, shared between renderer slots and reported when
 * broken. Each test writes its files into the test assets and then loads them through the world's
 * resources or through a scene. Pointer comparisons show whether two places hold the same
 * material, while value comparisons show what was read from the file.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Registry.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

struct MaterialTest : ::testing::Test {
    // Scenes and asset files refer to engine types by name, so these must be registered before
    // anything is loaded.
    void SetUp() override { RegisterEngineTypes(); }
    Testing::TestWorld tw;
};

TEST_F(MaterialTest, LoadsFromItsFileAndIsSharedByTheSlotsThatNameIt) {
    // The asset is later named "Materials/Shadow": the "Resources/" folder and the ".json" ending
    // are not part of its name.
    tw.Assets().Write("Resources/Materials/Shadow.json", R"({"asset": "Material", "fields": {
        "color": [0.1, 0.1, 0.2, 0.5], "texture": "Textures/shadow.png", "unlit": true, "transparent": true}})");
    // Has no "fields" at all, so it shows the default values.
    tw.Assets().Write("Resources/Materials/Plain.json", R"({"asset": "Material"})");
    tw.Assets().Write("s.json", R"({"objects": [
      {"name": "Radio", "components": [{"type": "MeshRenderer", "fields": {
        "materials": [{"asset": "Materials/Plain"}, {"asset": "Materials/Shadow"}]}}]},
      {"name": "Crate", "components": [{"type": "MeshRenderer", "fields": {"color": [1, 0, 0, 1]}}]}]})");

    // Loaded before the scene, so that the pointer in the renderer's slot can be compared with
    // this one.
    std::shared_ptr<Material> shadow = tw.World().GetResources().Load<Material>("Materials/Shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->color, glm::vec4(0.1f, 0.1f, 0.2f, 0.5f));
    EXPECT_EQ(shadow->texture, "Textures/shadow.png");
    EXPECT_TRUE(shadow->unlit);
    EXPECT_TRUE(shadow->transparent);

    ASSERT_TRUE(tw.World().LoadSceneFile(tw.Assets().Path() / "s.json"));
    auto* radio = tw.World().Find("Radio")->GetComponent<MeshRenderer>();
    ASSERT_EQ(radio->materials.size(), 2u);
    EXPECT_EQ(radio->materials[1], shadow) << "one asset per path";
    const Material* plain = radio->materials[0].get();
    EXPECT_EQ(plain->color, glm::vec4(1.0f)) << "defaults: white, lit, opaque";
    EXPECT_FALSE(plain->unlit || plain->transparent);
    EXPECT_EQ(radio->MaterialFor(0), plain);
    EXPECT_EQ(radio->MaterialFor(1), shadow.get());
    // With two slots, index 7 falls back to index 1.
    EXPECT_EQ(radio->MaterialFor(7), shadow.get()) << "sub-meshes past the slots use the last one";
    // Crate has a color but no slots, so there is no last one to fall back to and the result is
    // null.
    EXPECT_EQ(tw.World().Find("Crate")->GetComponent<MeshRenderer>()->MaterialFor(0), nullptr);

    // A copy keeps its slots, and replacing them leaves the original as it was.
    SceneObject* copy = tw.World().Instantiate(radio->Owner());
    auto* copied = copy->GetComponent<MeshRenderer>();
    ASSERT_EQ(copied->materials.size(), 2u);
    // If the copy shared its list with the original, radio's first slot would now hold shadow as
    // well.
    for (auto& slot : copied->materials) slot = shadow;
    EXPECT_EQ(radio->MaterialFor(0), plain);
}

TEST_F(MaterialTest, BrokenMaterialFilesNameFileAndField) {
    struct Case {
        const char* content;
        const char* error;
    };
    // The first has a field name the material does not know, the second a known field with a value
    // of the wrong type.
    const Case cases[] = {
        {R"({"asset": "Material", "fields": {"colour": [1, 0, 0, 1]}})", "colour"},
        {R"({"asset": "Material", "fields": {"unlit": "yes"}})", "unlit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Created anew for each case, so messages from the previous one cannot satisfy the checks.
        Log::LogCapture log;
        // Each case gets its own path, so the result of one load cannot answer for the next.
        const std::string path = std::string("Materials/Bad_") + c.error;
        tw.Assets().Write("Resources/" + path + ".json", c.content);
        EXPECT_EQ(tw.World().GetResources().Load<Material>(path), nullptr);
        EXPECT_TRUE(log.Contains(path));
        EXPECT_TRUE(log.Contains(c.error));
    }
}

}  // namespace
