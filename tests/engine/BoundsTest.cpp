/*
 * Pins down how an axis-aligned box, kept as a centre and half-sizes, grows and reports emptiness,
 * and how a renderer turns a primitive's own box into a world-space one. The first test works on
 * plain values. The second builds objects in a small world and asks each renderer twice, at the
 * root and again under a transformed parent, so the local pose and the parent's pose are checked
 * apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Bounds.h"
#include "engine/Camera.h"
#include "support/ExpectNear.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

using Testing::ExpectNear;

TEST(Bounds, CornersSizeAndGrowth) {
    Bounds b = Bounds::FromMinMax({-1, 0, 2}, {3, 1, 2});
    ExpectNear(b.center, {1, 0.5f, 2});
    ExpectNear(b.size(), {4, 1, 0});
    EXPECT_FALSE(b.IsEmpty()) << "flat is not empty";
    // Growth accumulates on the one box, so each expectation below depends on the calls before it.
    b.Encapsulate(glm::vec3(0, 5, -2));
    ExpectNear(b.min(), {-1, 0, -2});
    ExpectNear(b.max(), {3, 5, 2});
    // The braces give centre and half-sizes: 9 to 11 in x, -1 to 1 in y and z. Only the lower y
    // and the upper x move.
    b.Encapsulate(Bounds{{10, 0, 0}, {1, 1, 1}});
    ExpectNear(b.min(), {-1, -1, -2});
    ExpectNear(b.max(), {11, 5, 2});
    b.Encapsulate(glm::vec3(0, 1, 0));  // inside: no change
    ExpectNear(b.max(), {11, 5, 2});

    EXPECT_TRUE(Bounds{}.IsEmpty());
    EXPECT_TRUE((Bounds{{4, 4, 4}, {0, 0, 0}}.IsEmpty())) << "a point has no diagonal";
    EXPECT_TRUE(Bounds::FromMinMax({1, 1, 1}, {0, 0, 0}).IsEmpty())
        << "min past max encloses nothing";
}

struct WorldBoundsTest : ::testing::Test {
    Testing::TestWorld tw;
};

TEST_F(WorldBoundsTest, TheUnitPrimitiveIsCarriedIntoTheWorldAndBoxedAgain) {
    const float d = std::sqrt(0.5f);  // cos 45 = sin 45
    struct Case {
        const char* name;
        EPrimitive mesh;
        glm::vec3 position, euler, scale;
        glm::vec3 center, extents;
    };
    const glm::vec3 zero(0.0f), one(1.0f), half(0.5f);
    // For the 45 degree turn, half-sizes 1 and 0.5 add up to 1 * d + 0.5 * d = 1.5 * d on both x
    // and z. The sphere's z scale of -6 must still give a positive half-size, 3.
    const Case cases[] = {
        {"unit box", EPrimitive::Box, zero, zero, one, zero, half},
        {"moved and stretched", EPrimitive::Sphere, {1, 2, 3}, zero, {2, 4, -6}, {1, 2, 3}, {1, 2, 3}},
        {"turned 45 about y", EPrimitive::Box, zero, {0, 45, 0}, {2, 1, 1}, zero, {1.5f * d, 0.5f, 1.5f * d}},
        {"turned 90 about x", EPrimitive::Cylinder, {0, 1, 0}, {90, 0, 0}, {1, 3, 1}, {0, 1, 0}, {0.5f, 0.5f, 1.5f}},
        {"flat plane", EPrimitive::Plane, zero, zero, {10, 10, 10}, zero, {5, 0, 5}},
        {"torus", EPrimitive::Torus, zero, zero, one, zero, {0.5f, 0.15f, 0.5f}},
    };
    // The parent moves, turns and scales everything below it.
    SceneObject* parent = tw.World().CreateObject("Shelf");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale(glm::vec3(2.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = tw.World().CreateObject(c.name);
        o->GetTransform().SetLocalPosition(c.position);
        o->GetTransform().SetLocalEulerAngles(c.euler);
        o->GetTransform().SetLocalScale(c.scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = c.mesh;
        const Bounds b = r->WorldBounds();
        ExpectNear(b.center, c.center);
        ExpectNear(b.extents, c.extents);

        o->SetParent(parent, false);  // the same local pose, now inside the shelf
        const Bounds nested = r->WorldBounds();
        // The parent's yaw sends (x, y, z) to (z, y, -x). Doubled and shifted by 10, the sphere's
        // centre (1, 2, 3) becomes (16, 4, -2).
        ExpectNear(nested.center, {10 + 2 * c.center.z, 2 * c.center.y, -2 * c.center.x});
        // A quarter turn just swaps the x and z half-sizes, which is why the nested box can be
        // derived from the first one.
        ExpectNear(nested.extents, glm::vec3(c.extents.z, c.extents.y, c.extents.x) * 2.0f);
    }
    auto* unknown = tw.World().CreateObject("Odd")->AddComponent<MeshRenderer>();
    unknown->mesh = static_cast<EPrimitive>(42);
    EXPECT_TRUE(unknown->WorldBounds().IsEmpty());
}

}  // namespace
