/*
 * Starts one camera tween on init and lets its completion unlock the result panel's tap.
 */
#include "game/CameraZoomSystem.h"

#include <stdexcept>

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "game/SystemGuards.h"

void CameraZoomSystem::OnInit() {
    Engine::Ref<GarageResultScreen> panel(&RequiredPanel(screen, *this));
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) throw std::runtime_error(ConfigWhere(*this) + ": the scene has no main camera");
    Engine::SceneObject& target = camera->Owner();
    // The goal is absolute: from z = -10 a distance of 3 ends at -7.
    const float z = target.GetTransform().Position().z;
    Engine::Tween::MoveZ(target, z + _zoomDistance, 1.0f).OnComplete([panel] {
        if (panel) panel->EnableTap();
    });
}
