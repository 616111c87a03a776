/*
 * Refits cameras so that the width of view belonging to the design's aspect ratio is kept on the
 * current screen. Start records each camera's original value through Capture, registers for screen
 * resizes and fits once; Resize recomputes from the recorded values, and AddCamera brings in
 * cameras later. A camera has to be captured before Resize first writes to it, or an already
 * fitted value would become its base.
 */
#include "services/CameraInstaller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/core.h>

#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/SceneObject.h"
#include "engine/Signal.h"
#include "engine/World.h"

namespace Tamrin {

namespace {
// The resize signal lives for the process and the installers for a scene: one listener, added
// once, walks the installers of the scenes that are still alive. Others' listeners stay.
void ListenForResizes(CameraInstaller& installer) {
    static std::vector<Engine::Ref<CameraInstaller>> fitting;
    static bool listening = false;
    // Drops installers of scenes that are gone, so the list does not grow with every scene load.
    std::erase_if(fitting, [](const Engine::Ref<CameraInstaller>& ref) { return !ref; });
    fitting.emplace_back(&installer);
    if (listening) return;
    listening = true;
    Engine::Signals::Get<Engine::ScreenResizedSignal>().AddListener([](int, int) {
        for (const auto& ref : fitting)
            if (CameraInstaller* live = ref.Get()) live->Resize();
    });
}
}  // namespace

void CameraInstaller::VisitFields(Engine::FieldVisitor& v) {
    v("scaleFOV", scaleFOV);
    v("allCameras", allCameras);
    v("clampAspectRatio", clampAspectRatio);
    v("cameras", cameras);
    v("targetResolution", targetResolution);
    v("screenRatioClamp", screenRatioClamp);
}

void CameraInstaller::Start() {
    // With scaling off nothing is captured and no resize is listened for.
    if (!scaleFOV) return;
    std::vector<Engine::Camera*> set;
    if (allCameras) {
        set = Engine::World::Current().FindAll<Engine::Camera>();
    } else {
        for (const auto& camera : cameras) {
            if (camera)
                set.push_back(camera.Get());
            else
                Engine::Log::Error("CameraInstaller on \"{}\": an entry of cameras is empty", Owner().Path());
        }
    }
    for (Engine::Camera* camera : set) Capture(*camera);

    ListenForResizes(*this);
    Resize();
}

void CameraInstaller::Capture(Engine::Camera& camera) {
    // A second entry for the same camera is refused here; AddCamera checks beforehand, so there a
    // repeat is only logged.
    for (const auto& [known, base] : fovDictionary)
        if (known.Get() == &camera)
            throw std::invalid_argument(
                fmt::format("Camera on \"{}\" is listed twice", camera.Owner().Path()));
    fovDictionary.emplace_back(&camera, camera.orthographic ? camera.orthographicSize : camera.fieldOfView);
}

void CameraInstaller::Resize() {
    if (!scaleFOV) {
        Engine::Log::Info("Resize is disabled in Installer's settings");
        return;
    }
    const auto& screen = Engine::World::Current().GetScreen();
    float s = static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
    float t = targetResolution.x / targetResolution.y;
    if (clampAspectRatio) t = std::clamp(t, screenRatioClamp.x, screenRatioClamp.y);
    Engine::Log::Info("Current screen size is {0}x{1}. Aspect ratio is {2}", screen.Width(),
                      screen.Height(), s);
    // A design ratio of 0/0 (the unset default) or w/0 would give every camera a NaN or
    // degenerate view angle, which draws nothing.
    if (!std::isfinite(t) || t <= 0.0f) {
        Engine::Log::Error("CameraInstaller on \"{}\": targetResolution {}x{} gives no usable aspect ratio",
                           Owner().Path(), targetResolution.x, targetResolution.y);
        return;
    }
    for (const auto& [ref, base] : fovDictionary) {
        Engine::Camera* camera = ref.Get();
        if (!camera) continue;
        // Widens the base angle to a horizontal one by the design ratio, then narrows it by the
        // screen's. A perspective camera at 60 degrees, designed for 16:9 and shown at 4:3, gets
        // about 75.2; when the two ratios are equal the base value comes back.
        float h = 2.0f * std::atan(std::tan(base * 0.0174532924f * 0.5f) * t);
        float v = std::atan(std::tan(h * 0.5f) / s);
        float value = v * 2.0f * 57.29578f;
        if (camera->orthographic)
            camera->orthographicSize = value;
        else
            camera->fieldOfView = value;
    }
}

void CameraInstaller::AddCamera(Engine::Camera& camera, bool autoResize) {
    if (!scaleFOV) return;
    for (const auto& [known, base] : fovDictionary)
        if (known.Get() == &camera) {
            Engine::Log::Info("Camera was already added");
            return;
        }
    Capture(camera);
    // Refits all captured cameras, which is harmless as each starts from its base. Without
    // autoResize the new camera keeps its own value until the next Resize.
    if (autoResize) Resize();
}

}  // namespace Tamrin
