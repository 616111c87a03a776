/*
 * Converts between world space and the screen, and works out which model, material and bounding
 * box a mesh renderer uses. The view matrix comes from the camera's transform and is cached; the
 * projection adds the optional frame. Picking a ray and projecting a point both go through the
 * same product of the two, so they agree with each other and with the frame. On the mesh side, the
 * lazily resolved model decides the local box, which in turn gives the world box.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/Log.h"
#include "engine/Model.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace Engine {

void Camera::VisitFields(FieldVisitor& v) {
    v("orthographic", orthographic);
    v("fieldOfView", fieldOfView);
    v("orthographicSize", orthographicSize);
    v("nearClip", nearClip);
    v("farClip", farClip);
    v("clearColor", clearColor);
    v("skyBottomColor", skyBottomColor);
    v("isMain", isMain);
    v("frameAspect", frameAspect);
    v("frame", frame);
}

Camera* Camera::Main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    Camera* found = nullptr;
    // The visitor returns true until a camera is found. Disabled cameras are passed over even when
    // marked main.
    world->VisitActive([&found](Component& c) {
        auto* camera = c.Enabled() ? ComponentCast<Camera>(&c) : nullptr;
        if (camera && camera->isMain) found = camera;
        return !found;
    });
    return found;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // A mark of 0 means no view has been computed yet. Otherwise the stored matrix holds as long
    // as the transform's pose version is not newer than the mark.
    if (viewMark_ != 0 && t.PoseVersion() <= viewMark_) return view_;
    const glm::vec3 eye = t.Position();
    // Left-handed view: looking along +Z with +Y up, world +X is on the right of the screen.
    view_ = glm::lookAtLH(eye, eye + t.Forward(), t.Up());
    viewMark_ = Transform::ObservePoses();
    return view_;
}

glm::mat4 Camera::BaseProjection(float aspect) const {
    // Written as a negated comparison so that NaN, as well as zero and negative shapes, falls back
    // to a square.
    if (!(aspect > 0.0f)) aspect = 1.0f;
    if (orthographic) {
        // A half height of 5 with an aspect of 1.6 spans -8..8 across and -5..5 up. Both
        // projections put depth in -1..1, which ScreenPointToRay relies on.
        const float h = orthographicSize;
        const float w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // A frame without positive width and height is ignored. With a usable one, the picture is
    // composed for frameAspect and the caller's aspect has no effect.
    const bool framed = frameAspect > 0.0f && frame.z > 0.0f && frame.w > 0.0f;
    const glm::mat4 projection = BaseProjection(framed ? frameAspect : aspect);
    if (!framed) return projection;
    // Scales and shifts the normalised picture (-1..1, y up) onto the frame, leaving depth alone.
    glm::mat4 place(1.0f);
    // The frame (0.5, 0, 0.5, 1) is the right half: x is scaled by 0.5 and shifted by 2 * 0.75 - 1
    // = 0.5, so -1..1 lands on 0..1. The y shift is negated because the frame's y runs down. The
    // shifts sit in the last column, where they are multiplied by clip w and so survive the
    // perspective divide unchanged.
    place[0][0] = frame.z;
    place[1][1] = frame.w;
    place[3][0] = 2.0f * (frame.x + frame.z * 0.5f) - 1.0f;
    place[3][1] = 1.0f - 2.0f * (frame.y + frame.w * 0.5f);
    return place * projection;
}

Ray Camera::ScreenPointToRay(glm::vec2 referencePoint) const {
    const Screen& screen = World::Current().GetScreen();
    const glm::vec2 canvas = screen.CanvasSize();
    // On a 1000 x 500 canvas the point (750, 125) becomes (0.5, 0.5).
    const float x = referencePoint.x / canvas.x * 2.0f - 1.0f;
    const float y = 1.0f - referencePoint.y / canvas.y * 2.0f;  // reference y runs down
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix(screen.Aspect()) * ViewMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(x, y, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(x, y, 1.0f, 1.0f);
    // Undoing a perspective projection leaves w different from 1, so both points are divided by it
    // before use. The ray therefore starts on the near plane, not at the camera's position.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint) - glm::vec3(nearPoint));
    return ray;
}

glm::vec2 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Screen& screen = World::Current().GetScreen();
    const glm::vec2 canvas = screen.CanvasSize();
    const glm::vec4 clip = ProjectionMatrix(screen.Aspect()) * ViewMatrix() * glm::vec4(world, 1.0f);
    // Keeps a point level with a perspective camera, where w is 0, from dividing by zero. The
    // result is not clamped to the canvas, and a point behind such a camera still gives a
    // position, so callers that care must test for that themselves.
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {(ndc.x + 1.0f) * 0.5f * canvas.x, (1.0f - ndc.y) * 0.5f * canvas.y};
}

void Light::VisitFields(FieldVisitor& v) {
    v("color", color);
    v("intensity", intensity);
    v("ambient", ambient);
}

glm::vec3 Light::Direction() const { return GetTransform().Forward(); }

Bounds PrimitiveBounds(EPrimitive primitive) {
    switch (primitive) {
        case EPrimitive::Box:
        case EPrimitive::Cylinder:
        case EPrimitive::Sphere:
        case EPrimitive::Cone: return {glm::vec3(0.0f), glm::vec3(0.5f)};
        case EPrimitive::Plane: return {glm::vec3(0.0f), glm::vec3(0.5f, 0.0f, 0.5f)};
        case EPrimitive::Torus: return {glm::vec3(0.0f), glm::vec3(0.5f, 0.15f, 0.5f)};
    }
    return {};
}

void MeshRenderer::VisitFields(FieldVisitor& v) {
    v("mesh", mesh);
    v("model", model);
    v("color", color);
    v("materials", materials);
    v("castShadow", castShadow);
}

void MeshRenderer::Awake() {
    // Asking for the model here also means its lookup normally happens on waking. Slots already
    // filled are left alone.
    if (const Model* m = GetModel(); m && materials.empty()) materials = m->DefaultMaterials();
}

const Model* MeshRenderer::GetModel() const {
    if (model.empty()) return nullptr;
    // Compares the text, so assigning another name to `model` causes a new lookup. A failed lookup
    // is remembered too: model_ stays null, with no retry or second error, until the name changes.
    if (!loadedModel_ || *loadedModel_ != model) {
        std::string error;
        if (World* world = World::CurrentOrNull()) {
            model_ = Model::Shared(world->GetResources().AssetsRoot(), model, error, &loadedModel_);
        } else {
            // Kept like the cache's spellings, so that this too is reported once per `model`.
            static std::set<std::string, std::less<>> spellings;
            // Set nodes do not move and this set lasts as long as the process, so the raw pointer
            // stays valid.
            loadedModel_ = &*spellings.emplace(model).first;
            model_ = nullptr;
            error = "no world to load a model in";
        }
        if (!model_) Log::Error("{}: MeshRenderer: {}", Owner().Path(), error);
    }
    return model_.get();
}

const Material* MeshRenderer::MaterialFor(size_t subMesh) const {
    // Must come first: with no slots, size() - 1 below would wrap around to a huge index.
    if (materials.empty()) return nullptr;
    return materials[std::min(subMesh, materials.size() - 1)].get();
}

Bounds MeshRenderer::LocalBounds() const {
    // A model that failed to load gives null here, so its box is that of the primitive drawn in
    // its place.
    if (const Model* m = GetModel()) return Bounds::FromMinMax(m->BoundsMin(), m->BoundsMax());
    return PrimitiveBounds(mesh);
}

Bounds MeshRenderer::WorldBounds() const {
    const Bounds local = LocalBounds();
    const glm::mat4 m = GetTransform().WorldMatrix();
    Bounds world;
    // Position enters through the centre alone; the half sizes below use just the rotation and
    // scale part. A unit box turned 45 degrees about Y gets 0.707 * 0.5 + 0.707 * 0.5 = 0.707
    // along X and Z and keeps 0.5 along Y. Absolute values stop mirrored or turned axes from
    // cancelling out.
    world.center = glm::vec3(m * glm::vec4(local.center, 1.0f));
    // Each world axis gathers the local half sizes through the absolute matrix entries.
#pragma GCC unroll 3
    for (int row = 0; row < 3; ++row)
#pragma GCC unroll 3
        for (int col = 0; col < 3; ++col)
            world.extents[row] += std::abs(m[col][row]) * local.extents[col];
    return world;
}

}  // namespace Engine
