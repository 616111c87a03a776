#pragma once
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
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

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

private:
    SceneObject& owner_;
};

}  // namespace Engine
