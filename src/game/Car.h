#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/CarItemSpot.h"

namespace Engine {
class SceneObject;
}

// Places for items in a car, and the camera pose that shows them. The scene may bind these
// operations; the game's systems do not call them.
class Car : public Engine::Component {
public:
    void MoveItem(
        Engine::SceneObject& item);  // into the first free place, 0.25 s; none free: nothing
    void RemoveItem(
        Engine::SceneObject& item);  // back where it stood, 0.25 s; in no place: nothing
    // items[i] to _itemsSpots[i] at once, for as many as both lists have.
    void MoveItems(const std::vector<Engine::SceneObject*>& items);
    void MoveCamera();  // the main camera to _cameraPosition's pose, 0.5 s

    void VisitFields(Engine::FieldVisitor& v) override {
        v("_itemSpots", _itemSpots);
        v("_cameraPosition", _cameraPosition);
        v("_itemsSpots", _itemsSpots);
    }

private:
    CarItemSpot* GetFreeSpot() const;

    std::vector<Engine::Ref<CarItemSpot>> _itemSpots;
    Engine::Ref<Engine::SceneObject> _cameraPosition;
    std::vector<Engine::Ref<Engine::SceneObject>> _itemsSpots;
};
