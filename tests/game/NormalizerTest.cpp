/*
 * Checks the scale that Normalizer gives an object from the size of its rendered box. Each case
 * writes a one-object scene, loads it and reads the local scale back. A usable box gives one
 * divided by its world diagonal; without one the scale stays and one error is logged.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "GameFixture.h"
#include "engine/Camera.h"
#include "support/ExpectNear.h"

namespace {

using NormalizerTest = GameTest::GameFixture;

// A unit cube has the diagonal sqrt(3), so scale 1/sqrt(3) makes it 1. At scale 2 the diagonal is
// 2*sqrt(3); its inverse replaces the 2 instead of multiplying it, which leaves a diagonal of 0.5.
TEST_F(NormalizerTest, DiagonalOfTheWorldBoxBecomesOneUnit) {
    struct Case {
        const char* mesh;  // EPrimitive number
        const char* scale;
        float expected;  // the local scale afterwards, on every axis
        float diagonal;  // of the world box afterwards
    } cases[] = {
        {"0", "[1, 1, 1]", 1.0f / std::sqrt(3.0f), 1.0f},  // unit box
        {"4", "[1, 1, 1]", 1.0f / std::sqrt(2.0f), 1.0f},  // a flat plane is not empty
        {"0", "[2, 2, 2]", 1.0f / (2.0f * std::sqrt(3.0f)),
         0.5f},  // the previous scale is not undone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mesh " << c.mesh << " scale " << c.scale);
        tw.Assets().Write("Scenes/Item.json",
                          std::string(R"({"objects": [{"name": "Item", "scale": )") + c.scale +
                              R"(, "components": [{"type": "MeshRenderer", "fields": {"mesh": )" +
                              c.mesh + R"(}}, {"type": "Normalizer"}]}]})");
        ASSERT_TRUE(tw.World().LoadSceneFile(tw.Assets().Path() / "Scenes/Item.json"));
        Engine::SceneObject* item = Find("Item");
        Testing::ExpectNear(item->GetTransform().LocalScale(), glm::vec3(c.expected), 1e-5f);
        EXPECT_NEAR(glm::length(item->GetComponent<Engine::MeshRenderer>()->WorldBounds().size()),
                    c.diagonal, 1e-5f);
    }
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

// Scale 0 collapses the box to a point, whose zero diagonal cannot be divided by. The case without
// a renderer uses 3 so that an untouched scale differs from the default.
TEST_F(NormalizerTest, EmptyBoxOrNoRendererKeepsTheScaleWithOneError) {
    struct Case {
        const char* components;
        float scale;
        const char* error;
    } cases[] = {
        {R"({"type": "MeshRenderer"}, {"type": "Normalizer"})", 0.0f,
         "Normalizer on 'Item': the renderer's bounding box is empty; the scale stays as it is"},
        {R"({"type": "Normalizer"})", 3.0f,
         "Normalizer on 'Item': no MeshRenderer; the scale stays as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        // The whole error list is compared below, so the previous case's error has to be cleared.
        log.Clear();
        tw.Assets().Write(
            "Scenes/Item.json",
            fmt::format(
                R"({{"objects": [{{"name": "Item", "scale": [{0}, {0}, {0}], "components": [{1}]}}]}})",
                c.scale, c.components));
        ASSERT_TRUE(tw.World().LoadSceneFile(tw.Assets().Path() / "Scenes/Item.json"));
        // A further frame shows that the error is not repeated and the scale is not changed later.
        tw.Frame();
        Testing::ExpectNear(Find("Item")->GetTransform().LocalScale(), glm::vec3(c.scale), 0.0f);
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});
    }
}

}  // namespace
