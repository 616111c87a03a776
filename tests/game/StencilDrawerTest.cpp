/*
 * Checks how a drawer places a shaded copy of an item template in front of a spawn point. The
 * fixture writes materials, three item templates and a scene into a test world, loads the scene
 * and keeps its configured drawer. The tests pass templates to that drawer and compare the copy's
 * position, direction and material slots, then the errors captured in the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Registry.h"
#include "game/GameTypes.h"
#include "game/StencilDrawer.h"
#include "support/TestWorld.h"

namespace {

// A drawer whose spawn point stands at (0, 0, 5) turned a quarter about Y, so its forward is +X.
// The item template's mesh sits off its pivot: a box of size 2 x 2 x 1 at (0, 1, 0) below the
// root, with two material slots.
class StencilDrawerTest : public ::testing::Test {
protected:
    // Types are registered before the scene is loaded, because the files name components and
    // assets by type. If the load fails, the fatal assertion ends the setup and gtest skips the
    // test body, so no test uses a null drawer.
    void SetUp() override {
        Engine::RegisterEngineTypes();
        RegisterGameTypes();
        tw.Assets().Write("Resources/Shadow.json",
                          R"({"asset": "Material", "fields": {"color": [0, 0, 0, 0.5]}})");
        tw.Assets().Write("Resources/Wood.json",
                          R"({"asset": "Material", "fields": {"color": [0.6, 0.4, 0.2, 1]}})");
        tw.Assets().Write("Resources/Items/Chair.json",
                          R"({"template": {"name": "Chair", "children": [
            {"name": "Mesh", "position": [0, 1, 0], "scale": [2, 2, 1], "components": [
                {"type": "MeshRenderer", "fields": {"materials": [{"asset": "Wood"}, {"asset": "Wood"}]}}]}]}})");
        // The renderer sits on the root here and lists no materials, unlike the chair's, which is
        // a child with two slots.
        tw.Assets().Write("Resources/Items/Stool.json",
                          R"({"template": {"name": "Stool", "components": [
            {"type": "MeshRenderer"}]}})");
        tw.Assets().Write("Resources/Items/Ghost.json", R"({"template": {"name": "Ghost"}})");
        // The second drawer, 'Unset', leaves both fields empty for the error case.
        const auto file = tw.Assets().Write("Scenes/Stencil.json", R"({"objects": [
            {"name": "Spawn", "id": "spawn", "position": [0, 0, 5], "rotation": [0, 90, 0]},
            {"name": "Drawer", "components": [{"type": "StencilDrawer", "fields": {
                "_shadowMaterial": {"asset": "Shadow"}, "_spawnPoint": {"ref": "spawn"}}}]},
            {"name": "Unset", "components": [{"type": "StencilDrawer"}]}]})");
        ASSERT_TRUE(tw.World().LoadSceneFile(file));
        drawer = tw.World().Find("Drawer")->GetComponent<StencilDrawer>();
    }
    // The loaded template is dereferenced unchecked, so the path must be one written in the setup.
    const Engine::SceneObject& Template(const std::string& path) {
        return *tw.World().GetResources().LoadTemplate(path);
    }

    // Declared before the world, so it captures from the world's construction on and is destroyed
    // after it.
    Engine::Log::LogCapture log;
    Testing::TestWorld tw;
    StencilDrawer* drawer = nullptr;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f)
        << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST_F(StencilDrawerTest, CentresTheCopyOnTheSpawnPointPushesItForwardAndShadesEverySlot) {
    Engine::SceneObject* copy = drawer->ShowItem(Template("Items/Chair"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Chair(Clone)");
    // Turned a quarter, the 2 x 2 x 1 box spans 1 x 2 x 2 in the world; its centre stood 1 above
    // the pivot, so the copy first drops by 1, then moves by the diagonal |(1, 2, 2)| = 3 along +X.
    ExpectNear(copy->GetTransform().Position(), {3, -1, 5});
    // The copy takes the spawn point's rotation: forward +Z turned by 90 degrees about Y is +X.
    ExpectNear(copy->GetTransform().Forward(), {1, 0, 0});
    const auto* renderer = copy->GetComponentInChildren<Engine::MeshRenderer>();
    const auto shadow = tw.World().GetResources().Load<Engine::Material>("Shadow");
    ASSERT_EQ(renderer->materials.size(), 2u);
    for (const auto& slot : renderer->materials) EXPECT_EQ(slot, shadow);
    const auto* original = Template("Items/Chair").GetComponentInChildren<Engine::MeshRenderer>();
    EXPECT_NE(original->materials[0], shadow) << "the template keeps its own materials";
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(StencilDrawerTest, ARendererWithoutSlotsIsShadedAllTheSame) {
    Engine::SceneObject* copy = drawer->ShowItem(Template("Items/Stool"));
    ASSERT_NE(copy, nullptr);
    // The mesh is centred on its pivot, so nothing shifts the copy but the push along +X: sqrt(1 +
    // 1 + 1), about 1.73.
    ExpectNear(copy->GetTransform().Position(),
               {std::sqrt(3.0f), 0, 5});  // the unit box's diagonal
    const auto* renderer = copy->GetComponent<Engine::MeshRenderer>();
    // The list was empty, so the drawer has to add a slot, not just overwrite those it finds.
    ASSERT_EQ(renderer->materials.size(), 1u);
    EXPECT_EQ(renderer->materials[0], tw.World().GetResources().Load<Engine::Material>("Shadow"));
}

TEST_F(StencilDrawerTest, MissingPiecesAreReportedWithoutACrash) {
    Engine::SceneObject* ghost = drawer->ShowItem(Template("Items/Ghost"));
    ASSERT_NE(ghost, nullptr) << "the copy stays where it was placed";
    // Without a renderer there are no bounds to centre or push by, so the copy keeps the spawn
    // point's own position.
    ExpectNear(ghost->GetTransform().Position(), {0, 0, 5});
    auto* unset = tw.World().Find("Unset")->GetComponent<StencilDrawer>();
    EXPECT_EQ(unset->ShowItem(Template("Items/Stool")), nullptr);
    // The whole list is compared, in call order. 'Unset' lacks its shadow material too, yet only
    // the spawn point is reported.
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "StencilDrawer on 'Drawer': item 'Ghost' has no mesh renderer to draw",
                  "StencilDrawer on 'Unset': field _spawnPoint names no object"}));
}

}  // namespace
