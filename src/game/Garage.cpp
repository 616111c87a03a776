#include "game/Garage.h"

#include "engine/SceneObject.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"

// The rules of Init and MoveCamera arrive with the garage's own change; until then the
// declarations above let the other game systems build against it.
void Garage::Init() {}
void Garage::MoveCamera() {}
void Garage::SpawnItems() {}
int32_t Garage::GetTotalCost() const { return 0; }
int32_t Garage::GetBidCost(int32_t) const { return 0; }
void Garage::OpenDoor() {}

void Garage::VisitFields(Engine::FieldVisitor& v) {
    v("_itemsCount", _itemsCount);
    v("_goodItemsCondition", _goodItemsCondition);
    v("_endPosition", _endPosition);
    v("_door", _door);
    v("_bidMultiply", _bidMultiply);
    v("_itemsRoot", _itemsRoot);
    v("itemList", itemList_);
    v("bidCost", bidCost_);
    v("itemTotalCost", itemTotalCost_);
    v("_garageItems", _garageItems);
}
