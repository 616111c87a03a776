#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

class GarageItem;
class GarageItemList;
namespace Engine {
class SceneObject;
}

// The root of a garage template: it picks the items a round shows, prices them and opens its
// door; MoveCamera ends the round with a flight to the end pose and a restart.
class Garage final : public Engine::Component {
public:
    // Once, right after the template was copied into the scene. A template with fewer good or
    // bad candidates than its counts ask for shows every candidate of that kind.
    void Init();
    // 0.5 s flight of the main camera to _endPosition, then the round restarts. Calls during
    // the flight do nothing, so the round restarts once.
    void MoveCamera();
    bool IsMovingCamera() const { return movingCamera_; }  // MoveCamera has been called

    const std::shared_ptr<GarageItemList>& itemList() const { return itemList_; }
    void itemList(std::shared_ptr<GarageItemList> list) { itemList_ = std::move(list); }
    int32_t bidCost() const { return bidCost_; }  // the opening bid and every raise
    void bidCost(int32_t value) { bidCost_ = value; }
    int32_t itemTotalCost() const { return itemTotalCost_; }  // real value of the shown items
    void itemTotalCost(int32_t value) { itemTotalCost_ = value; }
    // The items shown this round, good ones first; sold ones read as empty handles.
    const std::vector<Engine::Ref<GarageItem>>& garageItems() const { return _garageItems; }
    // World height of the floor the items stand on: their root's, else the garage's own.
    float FloorHeight() const;
    // The template's settings, for the scene rules.
    int32_t ItemsCount() const { return _itemsCount; }  // items a round shows
    float GoodItemsCondition() const { return _goodItemsCondition; }  // the good ones' share of them
    float BidMultiply() const { return _bidMultiply; }
    Engine::SceneObject* EndPosition() const { return _endPosition.Get(); }
    Engine::SceneObject* Door() const { return _door.Get(); }
    Engine::SceneObject* ItemsRoot() const { return _itemsRoot.Get(); }  // the candidates' parent

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void SpawnItems();
    int32_t GetTotalCost() const;
    int32_t GetBidCost(int32_t cost) const;
    void OpenDoor();

    int32_t _itemsCount = 0;
    float _goodItemsCondition = 0.0f;
    Engine::Ref<Engine::SceneObject> _endPosition;
    Engine::Ref<Engine::SceneObject> _door;
    float _bidMultiply = 1.0f;
    Engine::Ref<Engine::SceneObject> _itemsRoot;
    std::shared_ptr<GarageItemList> itemList_;
    int32_t bidCost_ = 0;
    int32_t itemTotalCost_ = 0;
    std::vector<Engine::Ref<GarageItem>> _garageItems;
    bool movingCamera_ = false;
};
