/*
 * Checks the camera's conversions between world space and the canvas, the choice of the main
 * camera, and a light's direction. Canvas points have their origin at the top left with y growing
 * downwards, while world y grows upwards, so several expectations guard against a flipped or
 * mirrored axis. The conversions are tested against known angles and distances and then against
 * each other in a round trip.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/Camera.h"
#include "support/ExpectNear.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

using Testing::ExpectNear;

// The world is a member, so every test starts with a new one and no cameras.
struct CameraTest : ::testing::Test {
    Testing::TestWorld tw;
    Camera* MakeCamera(const std::string& name, glm::vec3 position, glm::vec3 euler = {}) {
        SceneObject* o = tw.World().CreateObject(name);
        o->GetTransform().SetLocalPosition(position);
        o->GetTransform().SetLocalEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, LooksAlongItsObjectsForwardWithYUp) {
    Camera* camera = MakeCamera("Main Camera", {0, 3, -8});
    // The point lies 2 - (-8) = 10 units ahead at the camera's own height, hence (0, 0, 10) in
    // view space.
    const glm::vec4 ahead = camera->ViewMatrix() * glm::vec4(0, 3, 2, 1);
    ExpectNear(glm::vec3(ahead), {0, 0, 10});  // left-handed view space looks down +Z
    // A point straight ahead lands in the middle of the canvas, (540, 960) for one of 1080 by
    // 1920.
    const glm::vec2 centre = camera->WorldToScreenPoint({0, 3, 2});
    EXPECT_NEAR(centre.x, 540.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 960.0f, 1e-2f);
    EXPECT_LT(camera->WorldToScreenPoint({0, 4, 2}).y, 960.0f) << "up in the world is up on the screen";
    EXPECT_GT(camera->WorldToScreenPoint({1, 3, 2}).x, 540.0f) << "+X is on the right, not mirrored";

    // The top edge of the screen is half the vertical field of view above the view direction.
    camera->fieldOfView = 50.0f;
    // y = 0 is the top edge, so the ray should lean up by 50 / 2 = 25 degrees from +Z.
    const Ray top = camera->ScreenPointToRay({540, 0});
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, glm::vec3(0, 0, 1)))), 25.0f, 1e-2f);
    EXPECT_GT(top.direction.y, 0.0f);
    EXPECT_NEAR(glm::length(top.direction), 1.0f, 1e-5f);
}

TEST_F(CameraTest, ScreenPointRaysAndWorldToScreenAgree) {
    struct Case {
        const char* name;
        bool orthographic;
        int screenWidth, screenHeight;
        glm::vec3 euler;
    };
    // Chosen for the portrait canvas: the centre, two opposite corners and a point off both axes
    // of symmetry.
    const glm::vec2 points[] = {{540, 960}, {0, 0}, {1080, 1920}, {200, 1500}};
    for (const Case c : {Case{"perspective portrait", false, 1080, 1920, {15, 0, 0}},
                         Case{"perspective landscape", false, 1920, 1080, {10, 30, 5}},
                         Case{"orthographic portrait", true, 1080, 1920, {90, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        tw.World().GetScreen().SetSize(c.screenWidth, c.screenHeight);
        Camera* camera = MakeCamera(c.name, {1, 3, -8}, c.euler);
        camera->orthographic = c.orthographic;
        const glm::vec2 canvas = tw.World().GetScreen().CanvasSize();
        for (glm::vec2 p : points) {
            // On a canvas smaller than the point's coordinates, the point is pulled back to the
            // edge so that it stays on screen.
            p = glm::min(p, canvas);
            const Ray ray = camera->ScreenPointToRay(p);
            // Every point along the ray projects to the same canvas point, so the distance of 10
            // is arbitrary as long as it lies in front of the camera.
            const glm::vec2 back = camera->WorldToScreenPoint(ray.origin + ray.direction * 10.0f);
            EXPECT_NEAR(back.x, p.x, 0.05f);
            EXPECT_NEAR(back.y, p.y, 0.05f);
        }
        tw.World().Destroy(&camera->Owner());
    }
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndSpanTheSize) {
    // A pitch of 90 degrees turns forward from +Z to -Y and up from +Y to +Z.
    Camera* camera = MakeCamera("Top", {0, 10, 0}, {90, 0, 0});  // looking straight down
    camera->orthographic = true;
    camera->orthographicSize = 4.0f;
    const Ray centre = camera->ScreenPointToRay({540, 960});
    // Half the canvas height, 960, stands for orthographicSize, 4 units, and moves the ray's
    // origin instead of tilting its direction.
    const Ray top = camera->ScreenPointToRay({540, 0});
    ExpectNear(centre.direction, {0, -1, 0});
    ExpectNear(top.direction, {0, -1, 0});
    // The screen's top edge lies orthographicSize away along the camera's up, which is world +Z.
    EXPECT_NEAR(top.origin.z - centre.origin.z, 4.0f, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* inactive = MakeCamera("Inactive", {});
    inactive->Owner().SetActive(false);
    Camera* disabled = MakeCamera("Disabled", {});
    disabled->SetEnabled(false);
    Camera* secondary = MakeCamera("Minimap", {});
    secondary->isMain = false;
    // Each of the three cameras fails exactly one condition: active object, enabled component,
    // main flag.
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* main = MakeCamera("Main Camera", {});
    MakeCamera("Later", {});
    EXPECT_EQ(Camera::Main(), main);
    // The choice follows the current state: once active again, the earliest camera takes over from
    // the one that was main a moment ago.
    inactive->Owner().SetActive(true);
    EXPECT_EQ(Camera::Main(), inactive);
}

TEST_F(CameraTest, LightTravelsAlongItsForward) {
    SceneObject* sun = tw.World().CreateObject("Sun");
    Light* light = sun->AddComponent<Light>();
    sun->GetTransform().SetLocalEulerAngles({90, 0, 0});
    ExpectNear(light->Direction(), {0, -1, 0});
}

}  // namespace
