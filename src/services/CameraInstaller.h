#pragma once
// Keeps the horizontal extent that the scene was designed for (targetResolution) on screens of
// other shapes by refitting each camera's vertical view angle, or orthographic size, from the
// base value it had at start. A screen resize refits again.
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace Tamrin {

class CameraInstaller final : public Engine::Component {
public:
    int ExecutionOrder() const override { return 10; }
    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;

    void Resize();  // from the captured base values, so calls never compound
    void AddCamera(Engine::Camera& camera, bool autoResize = true);
    // Each fitted camera with its base value (degrees, or orthographic size), in capture order.
    const std::vector<std::pair<Engine::Ref<Engine::Camera>, float>>& FovDictionary() const {
        return fovDictionary;
    }

private:
    void Capture(Engine::Camera& camera);

    bool scaleFOV = false;
    bool allCameras = false;
    bool clampAspectRatio = false;
    std::vector<Engine::Ref<Engine::Camera>> cameras;
    glm::vec2 targetResolution{0.0f, 0.0f};
    glm::vec2 screenRatioClamp{0.0f, 1.0f};  // I commonly use this for tablet devices
    std::vector<std::pair<Engine::Ref<Engine::Camera>, float>> fovDictionary;
};

}  // namespace Tamrin
