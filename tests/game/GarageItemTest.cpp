/*
 * Checks when two garage items count as equal. Items compare by their object's name once every
 * "(Clone)" has been cut out, and the answer must be the same from both sides; null, a plain scene
 * object and a destroyed item do not match.
 */
#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "game/GarageItem.h"
#include "support/TestWorld.h"

namespace {

TEST(GarageItem, EqualityIgnoresCloneSuffixesButNotCase) {
    Testing::TestWorld tw;
    Engine::World& world = tw.World();
    auto* item = world.CreateObject("Vase")->AddComponent<GarageItem>();
    // Cutting "(Clone)" from "Vase (Clone)" leaves "Vase " with its space, so it differs from
    // "Vase", while "Va(Clone)se" closes up to "Vase".
    struct Case {
        const char* other;
        bool equal;
    } cases[] = {
        {"Vase", true}, {"Vase(Clone)", true}, {"Vase(Clone)(Clone)", true},
        {"vase", false}, {"Vase (Clone)", false}, {"Vas", false},
        // "(Clone)" goes wherever it stands; anything else counts, to the last letter.
        {"(Clone)Vase", true}, {"Va(Clone)se", true}, {"Vase(Clon", false}, {"VaseVase", false}, {"", false},
    };
    for (const Case& c : cases) {
        auto* other = world.CreateObject(c.other)->AddComponent<GarageItem>();
        EXPECT_EQ(item->Equals(other), c.equal) << c.other;
        EXPECT_EQ(other->Equals(item), c.equal) << c.other;
    }
}

TEST(GarageItem, AnythingElseIsEqualOnlyToItself) {
    Testing::TestWorld tw;
    Engine::World& world = tw.World();
    Engine::SceneObject* object = world.CreateObject("Vase");
    auto* item = object->AddComponent<GarageItem>();
    auto* twin = world.CreateObject("Vase")->AddComponent<GarageItem>();
    EXPECT_TRUE(item->Equals(item));
    EXPECT_FALSE(item->Equals(nullptr));
    EXPECT_FALSE(item->Equals(object));  // the object of the same name is not an item
    // No frame runs after this, so the twin's memory still stands for the comparison below.
    world.Destroy(&twin->Owner());
    EXPECT_FALSE(item->Equals(twin));  // destroyed: identity only
}

}  // namespace
