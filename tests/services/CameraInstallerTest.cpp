/*
 * Checks how CameraInstaller adapts camera views to the screen's aspect ratio. Load sets the
 * screen size, writes a scene file with two cameras and an installer, loads it and runs one frame,
 * after which the tests read the fitted values from the camera components. The size has to be set
 * before the load, since the first fit is measured against it. Later fits come from calling
 * Resize, adding a camera or changing the screen size. Log captures are opened just before the
 * step whose messages matter.
 */
#include "services/CameraInstaller.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "services/ServiceTypes.h"
#include "support/TestWorld.h"

using Engine::Camera;
using Tamrin::CameraInstaller;

namespace {

class CameraInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RegisterEngineTypes();
        Tamrin::RegisterServiceTypes();
        Engine::Log::SetConsole(false);
    }

    // A scene with a perspective camera (60 degrees), an orthographic one (size 5) and the
    // installer; `installerFields` are its scene fields.
    void Load(int width, int height, const std::string& installerFields) {
        // Set ahead of the scene load so that the installer's first fit already sees this screen
        // shape.
        world.World().GetScreen().SetSize(width, height);
        world.Assets().Write("Scenes/Cameras.json", R"({"objects": [
            {"name": "Perspective", "id": "perspective", "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
            {"name": "Orthographic", "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5}}]},
            {"name": "Installers", "components": [{"type": "CameraInstaller", "fields": )" + installerFields + R"(}]}]})");
        ASSERT_TRUE(world.World().LoadSceneFile(world.Assets().Path() / "Scenes/Cameras.json"));
        // The fit made at scene start is done once this frame has run, so no test calls Resize to
        // get its first fitted values.
        world.Frame();
        installer = world.World().FindFirst<CameraInstaller>();
        perspective = world.World().Find("Perspective")->GetComponent<Camera>();
        orthographic = world.World().Find("Orthographic")->GetComponent<Camera>();
    }

    Testing::TestWorld world;
    CameraInstaller* installer = nullptr;
    Camera* perspective = nullptr;
    Camera* orthographic = nullptr;
};

// The design shape is 1080 / 1920 = 0.5625. The base values 60 and 5 must come back unchanged on a
// screen of that ratio.
const char* kFitAll = R"({"scaleFOV": true, "allCameras": true, "targetResolution": [1080, 1920]})";

TEST_F(CameraInstallerTest, FitsTheViewToTheScreenShape) {
    struct Case {
        int width, height;
        float perspective, orthographic;
    };
    // On 768x1024 the screen ratio is 0.75, so the tangent of the half angle scales by 0.5625 /
    // 0.75: 2 * atan(tan(30) * 0.75) = 46.826 degrees. The orthographic sizes are not quite the
    // plain proportion. That would give 3.75 and 6.09375, which the 1e-3 tolerance tells apart
    // from 3.751041 and 6.091875.
    for (Case c : {Case{1080, 1920, 60.0f, 5.0f}, Case{768, 1024, 46.826449f, 3.751041f},
                   Case{1080, 2340, 70.263936f, 6.091875f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Load(c.width, c.height, kFitAll);
        EXPECT_NEAR(perspective->fieldOfView, c.perspective, 1e-3);
        EXPECT_NEAR(orthographic->orthographicSize, c.orthographic, 1e-3);
    }
}

TEST_F(CameraInstallerTest, ClampAppliesToTheDesignRatio) {
    // t = 0.5625 clamped up to 0.6, screen 0.75.
    Load(768, 1024,
         R"({"scaleFOV": true, "allCameras": true, "clampAspectRatio": true, "targetResolution": [1080, 1920],
             "screenRatioClamp": [0.6, 1]})");
    // 2 * atan(tan(30) * 0.6 / 0.75) = 49.58 degrees. Without the clamp the result would be the
    // 46.83 of the unclamped case.
    EXPECT_NEAR(perspective->fieldOfView, 49.582562f, 1e-3);
}

TEST_F(CameraInstallerTest, RepeatedFittingStartsFromTheBaseValues) {
    Load(768, 1024, kFitAll);
    // A fit that started from the current angle would shrink it again at each call, to about 36
    // degrees after the first of these two.
    installer->Resize();
    installer->Resize();
    EXPECT_NEAR(perspective->fieldOfView, 46.826449f, 1e-3);

    Engine::Log::LogCapture log;
    world.World().GetScreen().SetSize(1080, 2340);  // the window's resize refits
    EXPECT_NEAR(perspective->fieldOfView, 70.263936f, 1e-3);
    EXPECT_TRUE(log.Contains("Current screen size is 1080x2340. Aspect ratio is 0.4615"));
    world.World().GetScreen().SetSize(1080, 1920);
    // Back at the design ratio the base values return, so a chain of resizes leaves no drift
    // behind.
    EXPECT_NEAR(perspective->fieldOfView, 60.0f, 1e-3);
    EXPECT_NEAR(orthographic->orthographicSize, 5.0f, 1e-3);
}

TEST_F(CameraInstallerTest, OnlyListedCamerasAreFittedAndAddingOneTwiceIsRefused) {
    Load(768, 1024, R"({"scaleFOV": true, "cameras": [{"ref": "perspective"}], "targetResolution": [1080, 1920]})");
    EXPECT_NEAR(perspective->fieldOfView, 46.826449f, 1e-3);
    // Compared exactly, because a camera that is not listed must not be written at all, not even
    // with a nearly equal value.
    EXPECT_EQ(orthographic->orthographicSize, 5.0f);

    Engine::Log::LogCapture log;
    installer->AddCamera(*perspective);
    EXPECT_EQ(log.Count("Camera was already added"), 1);
    // The refused second add must not fit the camera again either.
    EXPECT_NEAR(perspective->fieldOfView, 46.826449f, 1e-3);
    installer->AddCamera(*orthographic, false);
    EXPECT_EQ(orthographic->orthographicSize, 5.0f) << "registered, not yet fitted";
    installer->Resize();
    EXPECT_NEAR(orthographic->orthographicSize, 3.751041f, 1e-3);
}

TEST_F(CameraInstallerTest, SwitchedOffItChangesNothingAndSaysSoOnlyWhenAsked) {
    // Opened before the load, so that a message from the scene start would be caught too.
    Engine::Log::LogCapture log;
    Load(768, 1024, R"({"scaleFOV": false, "allCameras": true, "targetResolution": [1080, 1920]})");
    EXPECT_EQ(perspective->fieldOfView, 60.0f);
    EXPECT_TRUE(log.Lines().empty());

    installer->Resize();
    installer->AddCamera(*perspective);
    world.World().GetScreen().SetSize(1080, 2340);
    // Three triggers follow the load: an explicit Resize, an added camera and a changed screen
    // size. Together they leave a single line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Resize is disabled in Installer's settings");
    EXPECT_EQ(perspective->fieldOfView, 60.0f);
}

TEST_F(CameraInstallerTest, FaultySettingsAreReported) {
    struct Case {
        // Members without the enclosing braces. The loop puts them behind scaleFOV to form the
        // whole object.
        const char* fields;
        const char* error;
        float fitted;  // the perspective camera's view angle afterwards
    };
    // A duplicate entry or an unusable resolution leaves the camera at 60 degrees. An empty entry
    // is reported but does not stop the remaining camera from being fitted to 46.83.
    for (Case c : {Case{R"("targetResolution": [1080, 1920], "cameras": [{"ref": "perspective"}, {"ref": "perspective"}])",
                        "listed twice", 60.0f},
                   Case{R"("targetResolution": [1080, 1920], "cameras": [null, {"ref": "perspective"}])",
                        R"(CameraInstaller on "Installers": an entry of cameras is empty)", 46.826449f},
                   Case{R"("allCameras": true)", R"(targetResolution 0x0 gives no usable aspect ratio)", 60.0f},
                   Case{R"("allCameras": true, "targetResolution": [1080, 0])", "targetResolution 1080x0", 60.0f}}) {
        SCOPED_TRACE(c.fields);
        Engine::Log::LogCapture log;
        Load(768, 1024, std::string(R"({"scaleFOV": true, )") + c.fields + "}");
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_NEAR(perspective->fieldOfView, c.fitted, 1e-3);
    }
}

}  // namespace
