/*
 * Runs the demo components in a test world frame by frame and checks what they do to transforms,
 * fill amounts, particles and sounds. Each test builds its own objects, sets the component's
 * fields before the first frame, then steps or taps and reads the result. The expected numbers
 * take 60 frames as one second. The two tap tests share one scene builder, in which a button and a
 * wall compete for the tap.
 */
#include "demo/DemoComponents.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/Physics.h"
#include "support/TestWorld.h"

namespace {

class DemoComponents : public testing::Test {
protected:
    Testing::TestWorld test_;
    // Refers into test_, so it must be declared after it: members are initialised in order of
    // declaration.
    Engine::World& world_ = test_.World();
};

TEST_F(DemoComponents, BobberTweensUpAndDownAgainAndAgain) {
    Engine::SceneObject* ball = world_.CreateObject("Ball");
    ball->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    auto* bobber = ball->AddComponent<Demo::Bobber>();
    bobber->height = 0.5f;
    bobber->duration = 1.0f;
    float lowest = 1e9f, highest = -1e9f, previous = 1.0f;
    int turns = 0, direction = 0;
    // 200 frames are a little over three seconds, enough for turns at about 1, 2 and 3 seconds
    // when each way takes 1.
    for (int i = 0; i < 200; ++i) {
        test_.Frame();
        float y = ball->GetTransform().Position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // Moves of up to 1e-5 keep the last direction, so a near standstill at either end is not
        // counted as a turn.
        int now = y > previous + 1e-5f ? 1 : y < previous - 1e-5f ? -1 : direction;
        // The direction starts at 0, so the first movement does not count as a turn.
        if (direction != 0 && now != direction) ++turns;
        direction = now;
        previous = y;
    }
    EXPECT_NEAR(highest, 1.5f, 0.01f);
    EXPECT_NEAR(lowest, 1.0f, 0.01f);
    EXPECT_GE(turns, 2) << "up, down and up again over three seconds";
}

TEST_F(DemoComponents, SpinnerTurnsAtItsRate) {
    Engine::SceneObject* ring = world_.CreateObject("Ring");
    ring->AddComponent<Demo::Spinner>()->degreesPerSecond = {0.0f, 90.0f, 0.0f};
    test_.Frames(60);
    glm::vec3 forward = ring->GetTransform().Forward();
    // 90 degrees a second for 60 frames is a quarter turn away from +z. The clamp keeps acos from
    // giving NaN when rounding takes z just past 1. The angle has no sign, so this does not tell
    // which way the ring turned.
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(forward.z, -1.0f, 1.0f))), 90.0f, 0.5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
}

// Pointers to components that live in the world given to MakeBurstScene.
struct BurstScene {
    Engine::ParticleEffect* effect;
    Engine::SoundSource* sound;
    Engine::Button* button;
    Demo::BurstOnTap* burst;
};

BurstScene MakeBurstScene(Engine::World& world) {
    Engine::SceneObject* camera = world.CreateObject("Camera");
    camera->AddComponent<Engine::Camera>();
    Engine::SceneObject* wall = world.CreateObject("Wall");
    wall->GetTransform().SetLocalPosition({0.0f, 0.0f, 5.0f});
    wall->AddComponent<Engine::BoxCollider>();
    Engine::SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* buttonObject = world.CreateObject("Button", canvas);
    // Placed so that a tap at (100, 100) hits the button while one at the centre of the canvas
    // misses it and goes to the wall.
    buttonObject->AddComponent<Engine::UiRect>()->Place({0.0f, 0.0f}, {100.0f, 100.0f}, {100.0f, 100.0f});
    buttonObject->AddComponent<Engine::Image>();
    BurstScene scene;
    scene.button = buttonObject->AddComponent<Engine::Button>();
    Engine::SceneObject* sparks = world.CreateObject("Sparks");
    scene.effect = sparks->AddComponent<Engine::ParticleEffect>();
    scene.sound = sparks->AddComponent<Engine::SoundSource>();
    scene.burst = world.CreateObject("Demo")->AddComponent<Demo::BurstOnTap>();
    scene.burst->effect = scene.effect;
    scene.burst->sound = scene.sound;
    scene.burst->button = scene.button;
    return scene;
}

TEST_F(DemoComponents, BurstOnTapPlaysOnItsButton) {
    BurstScene scene = MakeBurstScene(world_);
    test_.Frame();
    test_.Tap(100.0f, 100.0f);
    EXPECT_EQ(scene.burst->BurstCount(), 1) << "once for the button, not again for the scene";
    EXPECT_TRUE(scene.effect->IsPlaying());
    EXPECT_EQ(scene.sound->PlayCount(), 1);
}

TEST_F(DemoComponents, BurstOnTapPlaysWhereTheSceneIsTapped) {
    BurstScene scene = MakeBurstScene(world_);
    test_.Frame();
    glm::vec2 centre = world_.GetScreen().CanvasSize() * 0.5f;
    test_.Tap(centre.x, centre.y);
    EXPECT_EQ(scene.burst->BurstCount(), 1);
    EXPECT_EQ(scene.sound->PlayCount(), 1);
    glm::vec3 at = scene.effect->GetTransform().Position();
    // The wall's centre is at z = 5 and its box reaches half a unit towards the camera, so the hit
    // is at 4.5.
    EXPECT_NEAR(at.z, 4.5f, 0.01f) << "on the wall's near face";

    // Switched off after a burst has already played, so the flag must be heeded at each tap and
    // not just at the start.
    scene.burst->onSceneTap = false;
    test_.Tap(centre.x, centre.y);
    EXPECT_EQ(scene.burst->BurstCount(), 1);
}

TEST_F(DemoComponents, FillCyclerSweepsImageAndSliderBackAndForth) {
    Engine::SceneObject* ui = world_.CreateObject("UI");
    auto* image = ui->AddComponent<Engine::Image>();
    auto* slider = ui->AddComponent<Engine::Slider>();
    slider->minValue = 10.0f;
    slider->maxValue = 20.0f;
    auto* cycler = ui->AddComponent<Demo::FillCycler>();
    cycler->image = image;
    cycler->slider = slider;
    // Four seconds cover the way up and back, so 60 frames are a quarter of the period and half of
    // the way up: fill 0.5, slider 10 + 0.5 * 10 = 15. At 120 frames the fill is full, and at 180
    // it is back at half.
    cycler->period = 4.0f;
    test_.Frames(60);
    EXPECT_NEAR(image->fillAmount, 0.5f, 0.01f);
    EXPECT_NEAR(slider->value, 15.0f, 0.1f);
    test_.Frames(60);
    EXPECT_NEAR(image->fillAmount, 1.0f, 0.01f);
    test_.Frames(60);
    EXPECT_NEAR(image->fillAmount, 0.5f, 0.01f) << "and back down";
}

}  // namespace
