/*
 * Keeps a screen marker above the garage item that equals the catalogue's current offer. OnInit
 * looks the item up once and places the marker; OnUpdate repeats only the placing. An item that is
 * gone or inactive therefore hides the marker at the next update, and no other item takes its
 * place.
 */
#include "game/OfferMarkerSystem.h"

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "game/Garage.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"

void OfferMarkerSystem::OnInit() {
    offerItem_ = {};
    auto catalogue = config->ItemList();
    const Garage* garage = game->currentGarage.Get();
    const GarageItem* offer = catalogue ? catalogue->OfferItem(player->offer.itemID) : nullptr;
    // If several items equal the offer, the last one in the list gets the marker.
    if (garage && offer)
        for (const Engine::Ref<GarageItem>& item : garage->garageItems())
            if (item && item->Equals(offer)) offerItem_ = item;
    Place();
}

void OfferMarkerSystem::OnUpdate() { Place(); }

void OfferMarkerSystem::Place() {
    Engine::SceneObject* marker = _marker.Get();
    if (!marker) return;
    GarageItem* item = offerItem_.Get();
    const Engine::Camera* camera = Engine::Camera::Main();
    const bool show = item && item->Owner().ActiveInHierarchy() && camera;
    if (marker->ActiveSelf() != show) marker->SetActive(show);
    if (!show) return;
    glm::vec3 top = item->GetTransform().Position();
    if (const auto* mesh = item->Owner().GetComponent<Engine::MeshRenderer>()) {
        const Engine::Bounds box = mesh->WorldBounds();
        // The middle of the box's upper side; an item without a mesh renderer uses its own
        // position instead.
        top = {box.center.x, box.max().y, box.center.z};
    }
    const glm::vec2 screen = camera->WorldToScreenPoint(top);
    marker->GetTransform().SetLocalPosition(glm::vec3(screen.x, screen.y - _lift, 0.0f));
}

void OfferMarkerSystem::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::GameSystem>(*this);
    v("_marker", _marker);
    v("_lift", _lift);
}
