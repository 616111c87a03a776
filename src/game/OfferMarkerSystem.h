#pragma once
#include "engine/Handle.h"
#include "framework/GameSystem.h"
#include "framework/SystemInterfaces.h"

namespace Engine {
class SceneObject;
}
class GarageItem;

// While items are sold: a tag follows the limited offer's item on screen, so the player can find
// the one that sells at three times its value. Hidden when the garage has no such item, and once
// it is sold.
class OfferMarkerSystem : public Tamrin::GameSystem, public Tamrin::IIniting, public Tamrin::IUpdating {
public:
    Tamrin::ERecords NeededRecords() const override {
        return Tamrin::ERecords::Player | Tamrin::ERecords::Config | Tamrin::ERecords::Game;
    }
    void OnInit() override;
    void OnUpdate() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void Place();
    Engine::Ref<Engine::SceneObject> _marker;  // a UI object anchored at the canvas's top left
    float _lift = 70.0f;  // reference pixels above the item's top
    Engine::Ref<GarageItem> offerItem_;
};
