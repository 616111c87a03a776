#include "game/Garage.h"

#include <optional>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Rounding.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"
#include "records/PlayerData.h"
#include "services/ListExtentions.h"

namespace {

constexpr float kDoorRise = 4.0f;
constexpr float kDoorSeconds = 1.0f;
constexpr float kFlightSeconds = 0.5f;

using ItemRefs = std::vector<Engine::Ref<GarageItem>>;

// A template with fewer candidates of a kind than its counts ask for shows all of that kind,
// so that a badly authored garage still loads and the round can be played.
ItemRefs TakeOrAll(const ItemRefs& candidates, int32_t count) {
    std::optional<ItemRefs> taken = ListExtentions::TakeRandom(candidates, count);
    return taken ? std::move(*taken) : candidates;
}

}  // namespace

void Garage::Init() {
    SpawnItems();
    itemTotalCost_ = GetTotalCost();
    bidCost_ = GetBidCost(itemTotalCost_);
    OpenDoor();
}

void Garage::SpawnItems() {
    if (!_itemsRoot)
        Engine::Log::Error("Garage '{0}': _itemsRoot is not set, so no item is a candidate",
                           Owner().Path());
    Engine::SceneObject* root = _itemsRoot.Get();

    const std::vector<GarageItem*> all = Engine::World::Current().FindAll<GarageItem>();
    const int32_t goodCount =
        Engine::RoundHalfToEven(_goodItemsCondition * static_cast<float>(_itemsCount));
    const int32_t badCount = _itemsCount - goodCount;

    for (GarageItem* item : all) item->Owner().SetActive(false);
    for (GarageItem* item : all)
        if (item->Owner().Parent() != root || !root) item->Owner().SetActive(true);

    ItemRefs goodCandidates;
    ItemRefs badCandidates;
    for (GarageItem* item : all) {
        if (!root || item->Owner().Parent() != root) continue;
        if (item->IsGood()) {
            Engine::Log::Info("Garage '{0}': good item '{1}' under '{2}'", Owner().Name(),
                              item->Owner().Name(), root->Name());
            goodCandidates.emplace_back(item);
        } else {
            badCandidates.emplace_back(item);
        }
    }

    ItemRefs takenGood = TakeOrAll(goodCandidates, goodCount);
    ItemRefs takenBad = TakeOrAll(badCandidates, badCount);
    _garageItems = std::move(takenGood);
    _garageItems.insert(_garageItems.end(), takenBad.begin(), takenBad.end());
    for (const Engine::Ref<GarageItem>& item : _garageItems) item->Owner().SetActive(true);
}

int32_t Garage::GetTotalCost() const {
    int64_t total = 0;
    for (const Engine::Ref<GarageItem>& item : _garageItems)
        if (item) total += item->cost();
    return Tamrin::SaturateMoney(total);
}

int32_t Garage::GetBidCost(int32_t cost) const {
    // Single precision in this order: the rounding of the product is part of the rule.
    const float step = static_cast<float>(cost) * 0.2f * _bidMultiply;
    return Engine::RoundHalfToEven(step);
}

void Garage::OpenDoor() {
    if (!_door) {
        Engine::Log::Error("Garage '{0}': _door is not set, so no door opens", Owner().Path());
        return;
    }
    const float y = _door->GetTransform().Position().y;
    Engine::Tween::MoveY(*_door, y + kDoorRise, kDoorSeconds);
}

void Garage::MoveCamera() {
    // Pass, skip and restart all end here; a second press during the flight must neither
    // start another flight nor restart twice.
    if (movingCamera_) return;
    movingCamera_ = true;

    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera || !_endPosition) {
        // Without a flight the round still has to end, or the player would be stuck.
        Engine::Log::Error("Garage '{0}': {1}; the round restarts without the flight",
                           Owner().Path(),
                           camera ? "_endPosition is not set" : "the scene has no main camera");
        Tamrin::Bootstrap::GameRestart(0);
        return;
    }
    Engine::SceneObject& eye = camera->Owner();
    const Engine::Transform& end = _endPosition->GetTransform();
    // Both tweens start together and last as long; tweens advance in the order they started, so
    // starting the turn first lets it land before the move's completion restarts the round.
    Engine::Tween::Rotate(eye, end.EulerAngles(), kFlightSeconds);
    Engine::Tween::Move(eye, end.Position(), kFlightSeconds).OnComplete([] {
        Tamrin::Bootstrap::GameRestart(0);
    });
}

float Garage::FloorHeight() const {
    const Engine::SceneObject* root = _itemsRoot.Get();
    return (root ? root->GetTransform() : GetTransform()).Position().y;
}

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
