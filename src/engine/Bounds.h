#pragma once
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// An axis-aligned box: a centre and half its size along each axis.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size; never negative

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return {(min + max) * 0.5f, glm::max((max - min) * 0.5f, glm::vec3(0.0f))};
    }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    // No size along any axis: a point, whose diagonal is 0. A flat box (a plane) is not empty.
    bool IsEmpty() const { return !(extents.x > 0.0f || extents.y > 0.0f || extents.z > 0.0f); }
    // Grows the box to take in a point or another box. A default box is the point at the origin
    // and grows from there, so gather boxes starting from the first one, not from Bounds{}.
    void Encapsulate(const glm::vec3& point) {
        *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
    }
    void Encapsulate(const Bounds& other) {
        *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
    }
};

}  // namespace Engine
