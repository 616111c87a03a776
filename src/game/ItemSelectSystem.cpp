#include "game/ItemSelectSystem.h"

#include <cstdint>
#include <vector>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "game/Garage.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"
#include "game/SystemGuards.h"

void ItemSelectSystem::OnInit() {
    // The phase ends only with the sale that reaches the limit: without one it never ends.
    if (_maxSelectedItemCount < 1)
        Engine::Log::Error(
            "ItemSelectSystem on '{}': field _maxSelectedItemCount is {}, so no sale can end the "
            "phase",
            Owner().Path(), _maxSelectedItemCount);
    if (screen) screen->SetSelledItemText(0, _maxSelectedItemCount);
    _camera = &MainCamera(*this);  // to tap with
    // Every item showing now, nested ones too: a sale unparents those, so they are looked up once.
    if (const Garage* garage = game ? game->currentGarage.Get() : nullptr) {
        const std::vector<GarageItem*> items =
            garage->Owner().GetComponentsInChildren<GarageItem>();
        _falls.Track(items, garage->FloorHeight());
    } else {
        _falls.Track({}, 0.0f);
    }
}

void ItemSelectSystem::OnUpdate() {
    Engine::World& world = *Owner().GetWorld();
    _falls.Step(world.GetTime().DeltaTime());
    const Engine::Input& input = world.GetInput();
    // A press that a UI button (or any UI that catches rays) took is not a tap on the scene.
    if (!input.PointerDown()) return;
    const Engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const Engine::Ray ray = camera->ScreenPointToRay(input.PointerPosition());
    Engine::RaycastHit hit;
    if (!world.GetPhysics().Raycast(ray, hit) || !hit.object) return;
    auto* item = hit.object->GetComponent<GarageItem>();
    if (item && _selledItemCount < _maxSelectedItemCount) SellSelectedItem(*item);
}

void ItemSelectSystem::SellSelectedItem(GarageItem& item) {
    const int32_t cost = item.cost();
    const bool isOffer = IsOfferItem(item);
    SpawnSellParticle(item, isOffer);
    DestroySelectedItem(item);
    _falls.Wake();
    // Saturates at the 32-bit limit: a sale past it keeps the limit rather than wrapping.
    player->AddMoney(isOffer ? int64_t{cost} * 3 : int64_t{cost});
    ++_selledItemCount;
    if (screen) screen->SetSelledItemText(_selledItemCount, _maxSelectedItemCount);
    if (_selledItemCount >= _maxSelectedItemCount) StartRoutine(ChangeState());
}

// The offer names a catalogue index; an index the catalogue does not have names no item.
bool ItemSelectSystem::IsOfferItem(const GarageItem& item) const {
    const std::shared_ptr<GarageItemList> list = config ? config->ItemList() : nullptr;
    const GarageItem* offerItem = list ? list->OfferItem(player->offer.itemID) : nullptr;
    return offerItem && item.Equals(offerItem);
}

void ItemSelectSystem::SpawnSellParticle(const GarageItem& item, bool isOffer) {
    Engine::World& world = *item.Owner().GetWorld();
    const glm::vec3 position = item.GetTransform().Position();
    const glm::quat noRotation{1.0f, 0.0f, 0.0f, 0.0f};
    auto burst = [&](const Engine::ParticleEffect& particle) {
        if (Engine::SceneObject* copy = world.Instantiate(particle.Owner(), position, noRotation))
            if (auto* effect = copy->GetComponent<Engine::ParticleEffect>()) effect->Play();
    };
    // The offer's sale keeps the plain burst under its own: a seeded round draws the same
    // random numbers whichever item the player sells.
    if (const Engine::ParticleEffect* particle = _sellParticle.Get()) {
        burst(*particle);
    } else {
        Engine::Log::Error("ItemSelectSystem on '{}': field _sellParticle names no particle effect",
                           Owner().Path());
    }
    if (const Engine::ParticleEffect* particle = _offerParticle.Get(); particle && isOffer) burst(*particle);
    const Engine::SoundSource* offerSound = isOffer ? _offerSound.Get() : nullptr;
    if (const Engine::SoundSource* sound = offerSound ? offerSound : _sellSound.Get()) {
        // The template plays on its own when copied; the sale only places and shrinks it.
        if (Engine::SceneObject* copy = world.Instantiate(sound->Owner(), position, noRotation))
            copy->GetTransform().SetLocalScale(glm::vec3(1.0f / 10.0f));
    } else {
        Engine::Log::Error("ItemSelectSystem on '{}': field _sellSound names no sound source",
                           Owner().Path());
    }
}

// Items nested in the sold one are items of their own: they stay where they stand.
void ItemSelectSystem::DestroySelectedItem(GarageItem& item) {
    Engine::SceneObject& object = item.Owner();
    for (GarageItem* nested : object.GetComponentsInChildren<GarageItem>())
        nested->Owner().SetParent(nullptr, true);
    object.GetWorld()->Destroy(&object);
}

Engine::Routine ItemSelectSystem::ChangeState() {
    co_await Engine::WaitSeconds(1.0);
    Tamrin::Bootstrap::ChangeGameState(Tamrin::EGamestate::Result);
}

void ItemSelectSystem::OnDispose() {
    if (!game) return;
    const Garage* garage = game->currentGarage.Get();
    if (!garage) return;
    for (const Engine::Ref<GarageItem>& entry : garage->garageItems())
        if (GarageItem* item = entry.Get()) item->Owner().SetActive(false);
}
