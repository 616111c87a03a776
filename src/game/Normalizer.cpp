/*
 * Sets the object's scale on Awake to one over the diagonal of its renderer's world bounding box.
 */
#include "game/Normalizer.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/Bounds.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

void Normalizer::Awake() {
    const Engine::MeshRenderer* renderer = Owner().GetComponent<Engine::MeshRenderer>();
    if (!renderer) {
        Engine::Log::Error("Normalizer on '{0}': no MeshRenderer; the scale stays as it is",
                           Owner().Path());
        return;
    }
    const float d = glm::length(renderer->WorldBounds().size());
    // Written as a negation so that NaN fails too; zero would make the division below infinite.
    if (!(d > 0.0f) || !std::isfinite(d)) {
        Engine::Log::Error(
            "Normalizer on '{0}': the renderer's bounding box is empty; the scale stays as it is",
            Owner().Path());
        return;
    }
    // A 3 by 4 by 12 box has diagonal 13 and gets scale 1/13 on each axis.
    GetTransform().SetLocalScale(glm::vec3(1.0f / d));
}
