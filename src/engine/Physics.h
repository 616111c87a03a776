#pragma once
// Collision queries on Bullet's collision module (no dynamics): ray casts, and contact and
// trigger begin/end between colliders, reported to the components of both objects each physics
// step. 2D colliders live in the XY plane and only meet other 2D colliders.
#include <limits>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Camera.h"
#include "engine/Component.h"

namespace Engine {

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};
    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    virtual bool Is2D() const { return false; }
    // center, size and radius are read when the collider joins the collision world and whenever
    // its object's pose changes; after changing them on a collider that stays put, call this.
    void Refresh();
    int physicsId = -1;  // the collision world's record
};

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};
    void VisitFields(FieldVisitor& v) override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    void VisitFields(FieldVisitor& v) override;
};

class BoxCollider2D final : public Collider {
public:
    glm::vec2 size2D{1.0f};
    void VisitFields(FieldVisitor& v) override;
    bool Is2D() const override { return true; }
};

class CircleCollider2D final : public Collider {
public:
    float radius = 0.5f;
    void VisitFields(FieldVisitor& v) override;
    bool Is2D() const override { return true; }
};

struct RaycastHit {
    SceneObject* object = nullptr;
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    Physics();
    ~Physics();
    // The collision worlds are made when the first collider of their kind joins (a 2D world only
    // for a 2D collider), sized to the colliders there are; a ray cast before that hits nothing.
    // The nearest hit of an active 3D collider within maxDistance (unlimited by default; the ray
    // ends just past the farthest collider, so any length works). Trigger colliders are never
    // hit: they mark areas, not things, so a thing the player taps carries a solid collider, and
    // a trigger around it does not hide it from the tap.
    bool Raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity());
    // Brings moved, enabled and disabled colliders up to date, recomputes the pairs where
    // something moved and reports begins and ends. Colliders that stand still cost nothing; a
    // step where nothing changed does no work at all.
    void Step();
    void Add(Collider& collider);
    void Refresh(Collider& collider);  // rereads its shape fields
    // Leaves the collision world. Contacts it had end now, reported to the other side: by the
    // next step the object's memory may be gone.
    void Remove(Collider& collider);
    void ForgetContacts();  // drops current contacts unreported (a world shutting down)

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
