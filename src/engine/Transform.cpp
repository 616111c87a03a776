/*
 * Keeps a local position, rotation and scale for a scene object and works out world poses by
 * walking up the parents. A setter that really changes the pose ends in PoseChanged(), which gives
 * the transform and its descendants a version newer than the last mark and tells the ancestors.
 * WorldMatrix() and InverseWorldMatrix() compare that version with the mark of their cached result
 * and work it out again only when it is higher. The world setters convert into the parent's space
 * and go through the local ones, so their changes are tracked the same way.
 */
#include "engine/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/SceneObject.h"

namespace Engine {
namespace {
// Euler angles in degrees, applied Z, then X, then Y (yaw last), as the scene files write them.
glm::quat FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
glm::vec3 ToEuler(const glm::quat& q) {
    // Inverse of FromEuler (Y * X * Z): extract from the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(q);
    // Rounding can push the matrix element slightly beyond 1, where asin gives NaN.
    float x = std::asin(glm::clamp(-m[2][1], -1.0f, 1.0f));
    float y, z;
    if (std::abs(m[2][1]) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at 90 or -90 degrees, Y and Z turn about the same axis and only their combination
        // can be read, so Z is set to 0 and Y takes it all: (90, 30, 10) comes back as (90, 20,
        // 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0.0f) d[i] += 360.0f;
    return d;
}
}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) { return FromEuler(degrees); }
glm::vec3 QuatToEuler(const glm::quat& q) { return ToEuler(q); }

void Transform::SetLocalPosition(const glm::vec3& position) {
    if (position == localPosition_) return;
    localPosition_ = position;
    PoseChanged();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
    // Compared by component: q and -q are the same rotation but count as a change.
    if (rotation == localRotation_) return;
    localRotation_ = rotation;
    PoseChanged();
}

void Transform::SetLocalScale(const glm::vec3& scale) {
    if (scale == localScale_) return;
    localScale_ = scale;
    PoseChanged();
}

void Transform::SetLocalPose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    if (position == localPosition_ && rotation == localRotation_ && scale == localScale_) return;
    localPosition_ = position;
    localRotation_ = rotation;
    localScale_ = scale;
    PoseChanged();
}

void Transform::StampSubtree() {
    // One above the last mark: with observed_ at 7 this becomes 8, so a reader holding mark 7 sees
    // a change, and the next mark handed out, 8, covers it.
    poseVersion_ = observed_ + 1;
    newest_ = poseVersion_;
    subtreePoseVersion_ = poseVersion_;
    MarkAncestors();
    for (size_t i = 0; i < owner_.ChildCount(); ++i) owner_.Child(i)->GetTransform().PoseChanged();
}

// The ancestors' subtrees hold this change too; the walk stops at the first that knows it, so
// the children stamped after their parent stop at once.
void Transform::MarkAncestors() {
    const uint64_t version = std::max(poseVersion_, subtreePoseVersion_);
    for (SceneObject* p = owner_.Parent(); p; p = p->Parent()) {
        Transform& above = p->GetTransform();
        if (above.subtreePoseVersion_ >= version) break;
        above.subtreePoseVersion_ = version;
    }
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::WorldMatrix() const {
    // An ancestor's change stamps this transform too, so its own version is enough to judge the
    // whole chain.
    if (worldMark_ != 0 && poseVersion_ <= worldMark_) return world_;
    glm::mat4 m = LocalMatrix();
    for (const SceneObject* p = owner_.Parent(); p; p = p->Parent())
        m = p->GetTransform().LocalMatrix() * m;
    world_ = m;
    worldMark_ = ObservePoses();
    return m;
}

const glm::mat4& Transform::InverseWorldMatrix() const {
    if (inverseMark_ != 0 && poseVersion_ <= inverseMark_) return inverseWorld_;
    inverseWorld_ = glm::inverse(WorldMatrix());
    inverseMark_ = ObservePoses();
    return inverseWorld_;
}

// Goes through the parent's matrix, which stays cached while only this object moves.
glm::vec3 Transform::Position() const {
    const SceneObject* parent = owner_.Parent();
    if (!parent) return localPosition_;
    return glm::vec3(parent->GetTransform().WorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
    const SceneObject* parent = owner_.Parent();
    if (!parent) {
        SetLocalPosition(world);
        return;
    }
    // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as local
    // (2, 0, 0).
    SetLocalPosition(
        glm::vec3(parent->GetTransform().InverseWorldMatrix() * glm::vec4(world, 1.0f)));
}

glm::quat Transform::Rotation() const {
    glm::quat q = localRotation_;
    for (const SceneObject* p = owner_.Parent(); p; p = p->Parent())
        q = p->GetTransform().localRotation_ * q;
    return q;
}

void Transform::SetRotation(const glm::quat& world) {
    const SceneObject* parent = owner_.Parent();
    SetLocalRotation(parent ? glm::inverse(parent->GetTransform().Rotation()) * world : world);
}

// Multiplies axis by axis and ignores the rotations in between, so it is only approximate where a
// turned child sits under an uneven scale.
glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = localScale_;
    for (const SceneObject* p = owner_.Parent(); p; p = p->Parent()) s *= p->GetTransform().localScale_;
    return s;
}

glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }
glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }

}  // namespace Engine
