#pragma once
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

// One place of a car for a single item. A destroyed item leaves the place free.
class CarItemSpot : public Engine::Component {
public:
    Engine::Ref<Engine::SceneObject> item;

    const glm::vec3& originalPosition() const { return originalPosition_; }  // before the move here
    void originalPosition(const glm::vec3& value) { originalPosition_ = value; }

    void VisitFields(Engine::FieldVisitor& v) override {
        v("item", item);
        v("originalPosition", originalPosition_);
    }

private:
    glm::vec3 originalPosition_{0.0f};
};
