/*
 * Slides the main camera by _zoomDistance along z, then enables the result panel's tap.
 */
#include "game/CameraZoomSystem.h"

#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "game/SystemGuards.h"

void CameraZoomSystem::OnInit() {
    Engine::Ref<GarageResultScreen> panel(&RequiredPanel(screen, *this));
    Engine::SceneObject& target = MainCamera(*this).Owner();
    const float z = target.GetTransform().Position().z;
    // The panel may be gone after 1 s, hence the tested Ref.
    Engine::Tween::MoveZ(target, z + _zoomDistance, 1.0f).OnComplete([panel] {
        if (panel) panel->EnableTap();
    });
}
