/*
 * Runs a bouncing object for a chosen time and checks its uniform scale, whose expected values fit
 * 1.125 + 0.125 * sin(3t).
 */
#include <gtest/gtest.h>

#include <numbers>

#include "engine/SceneObject.h"
#include "game/Bouncing.h"
#include "support/ExpectNear.h"
#include "support/TestWorld.h"

namespace {

TEST(Bouncing, ScaleFollowsTheSineBetweenOneAndOnePointTwoFive) {
    struct Case {
        double seconds;
        float scale;
    } cases[] = {
        {std::numbers::pi / 6, 1.25f},       // the top of the swing
        {std::numbers::pi / 2, 1.0f},        // the bottom
        {2 * std::numbers::pi / 3, 1.125f},  // one period
    };
    for (const Case& c : cases) {
        Testing::TestWorld tw;
        Engine::SceneObject* object = tw.World().CreateObject("Coin");
        object->AddComponent<Bouncing>();
        constexpr int frames = 60;
        // The time is split into 60 equal frames, so the scale must depend on the summed time and
        // not on the frame length, which differs per case.
        tw.Frames(frames, c.seconds / frames);
        Testing::ExpectNear(object->GetTransform().LocalScale(), glm::vec3(c.scale), 1e-4f);
    }
}

}  // namespace
