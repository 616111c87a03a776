/*
 * Moves items in two independent ways: one at a time through _itemSpots, which remember their item
 * and its origin, or in bulk through _itemsSpots, which keep no record.
 */
#include "game/Car.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"

// List order decides: with places 0 and 2 taken, place 1 is returned. Unset handles are skipped.
CarItemSpot* Car::GetFreeSpot() const {
    for (const Engine::Ref<CarItemSpot>& spot : _itemSpots)
        if (CarItemSpot* s = spot.Get(); s && !s->item) return s;
    return nullptr;
}

void Car::MoveItem(Engine::SceneObject& item) {
    CarItemSpot* spot = GetFreeSpot();
    if (!spot) return;
    // Read before the tween starts, since RemoveItem sends the item back here.
    spot->originalPosition(item.GetTransform().Position());
    spot->item = &item;
    Engine::Tween::Move(item, spot->GetTransform().Position(), 0.25f);
}

void Car::RemoveItem(Engine::SceneObject& item) {
    for (const Engine::Ref<CarItemSpot>& ref : _itemSpots) {
        CarItemSpot* spot = ref.Get();
        if (!spot || spot->item.Get() != &item) continue;
        // The place is free at once, while its item is still flying back.
        spot->item = nullptr;
        Engine::Tween::Move(item, spot->originalPosition(), 0.25f);
        return;
    }
}

void Car::MoveItems(const std::vector<Engine::SceneObject*>& items) {
    const size_t count = std::min(_itemsSpots.size(), items.size());
    for (size_t i = 0; i < count; ++i) {
        const Engine::SceneObject* spot = _itemsSpots[i].Get();
        // A gap on either side skips that index only; later pairs keep their numbers.
        if (!spot || !items[i]) continue;
        items[i]->GetTransform().SetPosition(spot->GetTransform().Position());
    }
}

void Car::MoveCamera() {
    Engine::Camera* camera = Engine::Camera::Main();
    const Engine::SceneObject* target = _cameraPosition.Get();
    if (!camera || !target) return;
    Engine::SceneObject& cameraObject = camera->Owner();
    Engine::Tween::Move(cameraObject, target->GetTransform().Position(), 0.5f);
    Engine::Tween::Rotate(cameraObject, target->GetTransform().EulerAngles(), 0.5f);
}
