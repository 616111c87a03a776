/*
 * Builds real items in a small test world and checks what OverlappingItems reports about them. One
 * table sets up pairs with a hand-worked depth for each, and a row of three items then pins down
 * which pairs come back and in what order. The pointers passed in are the ones expected back as
 * first and second, and an empty result means that nothing overlaps.
 */
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <vector>

#include "engine/Physics.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/GarageItem.h"
#include "game/ItemStacking.h"
#include "support/TestWorld.h"

namespace {

// Left at its defaults, `{}` is an upright unit box at the origin reaching 0.5 each way, so two
// such boxes touch when their centres are 1.0 apart.
struct Placed {
    glm::vec3 position{0.0f};
    float turn = 0.0f;  // degrees about the upright
    float scale = 1.0f;
    bool collider = true;  // a unit box
};

// Two items: the first at the origin as given, the second placed by the case. `along`, when
// set, puts the second that far along the first's own right, so cases about turned boxes do
// not depend on which way a turn goes.
TEST(OverlappingItems, TellsPassingThroughFromTouchingWhateverTheTurn) {
    struct Case {
        const char* what;
        Placed first, second;
        float along;
        // The shortest way out counts: at {0.3, 0.9, 0.2} the boxes share 0.7, 0.1 and 0.8 along
        // the axes, giving 0.1. For the corner into a face, the turned box reaches 0.7071 and the
        // other's face stands at 1.1 - 0.5 = 0.6, giving about 0.107.
        float depth;  // 0: no overlap
    } cases[] = {
        {"apart", {}, {{1.2f, 0, 0}}, 0, 0},
        {"side by side, touching", {}, {{1.0f, 0, 0}}, 0, 0},
        {"three millimetres into each other: still a touch", {}, {{0.997f, 0, 0}}, 0, 0},
        {"stacked, resting", {}, {{0.3f, 1.0f, 0.2f}}, 0, 0},
        {"sunk into the one below", {}, {{0.3f, 0.9f, 0.2f}}, 0, 0.1f},
        {"side by side, into each other", {}, {{0, 0, 0.75f}}, 0, 0.25f},
        {"turned alike, corner to corner: upright boxes around them would meet",
         {{}, 45},
         {{}, 45},
         1.05f,
         0},
        {"turned alike, into each other along the turn", {{}, 45}, {{}, 45}, 0.9f, 0.1f},
        {"turned apart, a corner into a face",
         {{}, 45},
         {{1.1f, 0, 0}},
         0,
         0.5f * 1.41421356f - 0.6f},
        {"scaled up, reaching the other", {{}, 0, 2.0f}, {{1.4f, 0, 0}}, 0, 0.1f},
        {"without a collider", {}, {{}, 0, 1.0f, false}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TestWorld tw;
        std::vector<GarageItem*> items;
        for (const Placed* placed : {&c.first, &c.second}) {
            Engine::SceneObject* object = tw.World().CreateObject("Item");
            Engine::Transform& transform = object->GetTransform();
            transform.SetLocalEulerAngles({0.0f, placed->turn, 0.0f});
            transform.SetLocalScale(glm::vec3(placed->scale));
            transform.SetLocalPosition(placed->position);
            // This replaces the position set just above and reads the first item's transform, so
            // the first must already be turned and in the list.
            if (placed == &c.second && c.along != 0.0f)
                transform.SetLocalPosition(items[0]->GetTransform().Right() * c.along);
            if (placed->collider) object->AddComponent<Engine::BoxCollider>();
            items.push_back(object->AddComponent<GarageItem>());
        }
        const std::vector<ItemOverlap> overlaps = OverlappingItems(items);
        if (c.depth == 0.0f) {
            // The message is only evaluated when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(overlaps.empty()) << "depth " << overlaps.front().depth;
            continue;
        }
        ASSERT_EQ(overlaps.size(), 1u);
        EXPECT_EQ(overlaps[0].first, items[0]);
        EXPECT_EQ(overlaps[0].second, items[1]);
        EXPECT_NEAR(overlaps[0].depth, c.depth, 1e-4f);
    }
}

// Of three items, each pair is looked at once, in the order given.
TEST(OverlappingItems, NamesEveryPairOnce) {
    Testing::TestWorld tw;
    std::vector<GarageItem*> items;
    // The outermost boxes are 0.9 apart and still share 0.1, so all three pairs overlap.
    for (float x : {0.0f, 0.5f, 0.9f}) {
        Engine::SceneObject* object = tw.World().CreateObject("Item");
        object->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
        object->AddComponent<Engine::BoxCollider>();
        items.push_back(object->AddComponent<GarageItem>());
    }
    const std::vector<ItemOverlap> overlaps = OverlappingItems(items);
    ASSERT_EQ(overlaps.size(), 3u);
    const std::pair<int, int> pairs[] = {{0, 1}, {0, 2}, {1, 2}};
    for (size_t i = 0; i < overlaps.size(); ++i) {
        EXPECT_EQ(overlaps[i].first, items[pairs[i].first]) << i;
        EXPECT_EQ(overlaps[i].second, items[pairs[i].second]) << i;
    }
}

}  // namespace
