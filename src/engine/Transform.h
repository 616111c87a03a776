#pragma once
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Engine {

class SceneObject;

// Euler angles in degrees, applied Z, then X, then Y.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);  // each angle in [0, 360)

// Local pose relative to the parent; the world pose is derived on request.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) { newest_ = poseVersion_; }

    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position);
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale);
    // All three at once, for builders of trees: one change of pose, however many of them differ.
    void SetLocalPose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 Position() const;  // world
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;  // world
    void SetRotation(const glm::quat& world);
    glm::vec3 LossyScale() const;
    glm::vec3 EulerAngles() const;  // world, degrees
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 Forward() const;  // +Z of the world rotation
    glm::vec3 Up() const;
    glm::vec3 Right() const;
    SceneObject& Owner() const { return owner_; }

    // Change tracking for whoever caches world poses (the physics step): a reader takes a mark
    // with ObservePoses() and later asks PoseVersion() > mark, "has my world pose changed since?".
    // Any change of this transform's local pose, of an ancestor's, or of its parent counts; if
    // NewestPoseVersion() <= mark, no transform anywhere has changed.
    uint64_t PoseVersion() const { return poseVersion_; }
    // The newest PoseVersion of this transform and of every one below it, so that a reader can
    // watch a whole subtree (a canvas, a garage's items) with one look.
    uint64_t SubtreePoseVersion() const { return subtreePoseVersion_; }
    static uint64_t NewestPoseVersion() { return newest_; }
    static uint64_t ObservePoses() { return ++observed_; }

private:
    friend class SceneObject;
    // A transform already newer than the last mark has its whole subtree newer too (it was
    // stamped together), so repeated moves in one step stop at once.
    void PoseChanged() {
        if (poseVersion_ <= observed_) StampSubtree();
        else MarkAncestors();  // newer than the mark already, but perhaps just moved under another parent
    }
    void StampSubtree();
    void MarkAncestors();
    // The world matrix and its inverse as last worked out, valid while PoseVersion() has not
    // passed the mark taken then: a tween or a ray asks for a parent's pose again and again
    // while the parent stands still.
    const glm::mat4& InverseWorldMatrix() const;

    SceneObject& owner_;
    mutable glm::mat4 world_{1.0f}, inverseWorld_{1.0f};
    mutable uint64_t worldMark_ = 0, inverseMark_ = 0;  // 0: not worked out
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    uint64_t poseVersion_ = observed_ + 1;
    uint64_t subtreePoseVersion_ = poseVersion_;
    // Process-wide: transforms of every world share one clock of versions.
    static inline uint64_t observed_ = 0;
    static inline uint64_t newest_ = 1;
};

}  // namespace Engine
