/*
 * Checks the car's two ways of taking items and its camera move. MoveItems puts a list onto the
 * list places at once, while MoveItem and RemoveItem fly one item to and from a single place that
 * remembers it. The car stands at x = 10 and its places are its children, so expected positions
 * are the local ones plus 10 in x.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Registry.h"
#include "engine/Tween.h"
#include "game/Car.h"
#include "game/CarItemSpot.h"
#include "game/GameTypes.h"
#include "support/TestWorld.h"

namespace {

// A car with two single places at x = 10 and 11 and three list places at y = 10, 11 and 12; a
// camera pose beside it; five loose items at x = 0..4 on the ground.
class CarTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RegisterEngineTypes();
        RegisterGameTypes();
        const auto file = tw.Assets().Write("Scenes/Car.json", R"({"objects": [
            {"name": "Main Camera", "components": [{"type": "Camera"}]},
            {"name": "Car", "position": [10, 0, 0], "components": [{"type": "Car", "fields": {
                "_itemSpots": [{"ref": "s0"}, {"ref": "s1"}],
                "_cameraPosition": {"ref": "view"},
                "_itemsSpots": [{"ref": "l0"}, {"ref": "l1"}, {"ref": "l2"}]}}],
             "children": [
                {"name": "S0", "id": "s0", "components": [{"type": "CarItemSpot"}]},
                {"name": "S1", "id": "s1", "position": [1, 0, 0], "components": [{"type": "CarItemSpot"}]},
                {"name": "L0", "id": "l0", "position": [-10, 10, 0]},
                {"name": "L1", "id": "l1", "position": [-10, 11, 0]},
                {"name": "L2", "id": "l2", "position": [-10, 12, 0]},
                {"name": "View", "id": "view", "position": [0, 3, -6], "rotation": [20, 30, 0]}]},
            {"name": "I0", "position": [0, 0, 0]}, {"name": "I1", "position": [1, 0, 0]},
            {"name": "I2", "position": [2, 0, 0]}, {"name": "I3", "position": [3, 0, 0]},
            {"name": "I4", "position": [4, 0, 0]}]})");
        ASSERT_TRUE(tw.World().LoadSceneFile(file));
        car = tw.World().Find("Car")->GetComponent<Car>();
        for (const char* name : {"I0", "I1", "I2", "I3", "I4"})
            items.push_back(tw.World().Find(name));
    }
    CarItemSpot* Spot(int i) {
        return tw.World().Find("Car/S" + std::to_string(i))->GetComponent<CarItemSpot>();
    }
    // An item's index equals its starting x, so a result of {3, 0, 0} for item 3 means it has not
    // moved.
    glm::vec3 At(int item) { return items[size_t(item)]->GetTransform().Position(); }

    Testing::TestWorld tw;
    Car* car = nullptr;
    std::vector<Engine::SceneObject*> items;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f)
        << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST_F(CarTest, MoveItemsPlacesAsManyItemsAsThereArePlacesAtOnce) {
    car->MoveItems(items);
    for (int i = 0; i < 3; ++i) ExpectNear(At(i), {0, 10 + i, 0});
    ExpectNear(At(3), {3, 0, 0});
    ExpectNear(At(4), {4, 0, 0});

    // Filling starts again at the first place, and the call does not clear the others: item 1
    // stays at y = 11 from the first call.
    car->MoveItems({items[4], nullptr});  // fewer items than places; an empty entry is skipped
    ExpectNear(At(4), {0, 10, 0});
    ExpectNear(At(1), {0, 11, 0});
}

TEST_F(CarTest, MoveItemFillsThePlacesInOrderAndRemoveItemTakesItBack) {
    car->MoveItem(*items[0]);
    car->MoveItem(*items[1]);
    car->MoveItem(*items[2]);  // every place taken: stays
    // A place is taken as soon as MoveItem is called, before the flight ends. Without that, the
    // second call would choose the first place again.
    EXPECT_EQ(Spot(0)->item.Get(), items[0]);
    EXPECT_EQ(Spot(1)->item.Get(), items[1]);
    // The place keeps where the item stood before its flight, which is where RemoveItem sends it
    // back.
    ExpectNear(Spot(1)->originalPosition(), {1, 0, 0});
    tw.Seconds(0.25);
    ExpectNear(At(0), {10, 0, 0});
    ExpectNear(At(1), {11, 0, 0});
    ExpectNear(At(2), {2, 0, 0});

    car->RemoveItem(*items[2]);  // in no place: nothing happens
    car->RemoveItem(*items[0]);
    // The place is free at once, while the item is still on its way back.
    EXPECT_FALSE(Spot(0)->item);
    EXPECT_EQ(Spot(1)->item.Get(), items[1]);
    tw.Seconds(0.25);
    ExpectNear(At(0), {0, 0, 0});
    ExpectNear(At(2), {2, 0, 0});

    // Both places are now open, the first by removal and the second by destruction, so the next
    // two items take them in order.
    tw.World().Destroy(items[1]);  // a destroyed item frees its place
    car->MoveItem(*items[3]);
    car->MoveItem(*items[4]);
    EXPECT_EQ(Spot(0)->item.Get(), items[3]);
    EXPECT_EQ(Spot(1)->item.Get(), items[4]);
}

TEST_F(CarTest, MoveCameraFliesToTheViewPoseInHalfASecond) {
    car->MoveCamera();
    Engine::SceneObject* camera = tw.World().Find("Main Camera");
    // The view is a child of the car, so its world position is (10, 3, -6), and the camera has to
    // reach that rather than the local (0, 3, -6).
    const Engine::Transform& view = tw.World().Find("Car/View")->GetTransform();
    tw.Seconds(0.25);
    EXPECT_GT(glm::distance(camera->GetTransform().Position(), view.Position()), 0.01f);
    tw.Seconds(0.25);
    ExpectNear(camera->GetTransform().Position(), view.Position());
    // The inverse of one rotation times the other is the turn left between them, so an angle near
    // 0 means the camera faces as the view does.
    EXPECT_NEAR(glm::angle(glm::inverse(view.Rotation()) * camera->GetTransform().Rotation()), 0.0f,
                1e-3f);
}

}  // namespace
