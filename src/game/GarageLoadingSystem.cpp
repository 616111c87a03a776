/*
 * Prepares a round's garage in one pass of OnInit: the catalogue is reloaded, one template is
 * picked at random, and its copy becomes game->currentGarage. The state change comes last, so
 * GarageSelecting is requested with the garage already initialised. Without a usable template,
 * both early returns leave the state as it was.
 */
#include "game/GarageLoadingSystem.h"

#include "analytics/GA.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "game/Garage.h"
#include "game/GarageItemList.h"
#include "services/ListExtentions.h"

void GarageLoadingSystem::OnInit() {
    std::shared_ptr<GarageItemList> itemList = config ? config->ItemList() : nullptr;
    if (itemList)
        itemList->Load();
    else
        Engine::Log::Error(
            "GarageLoadingSystem on '{0}': the configuration's itemList is not a GarageItemList",
            Owner().Path());

    if (_garageTemplates.empty()) {
        Engine::Log::Error(
            "GarageLoadingSystem on '{0}': _garageTemplates is empty; no garage to load",
            Owner().Path());
        return;
    }
    const int index = ListExtentions::GetRandomIndex(_garageTemplates);
    // A non-empty list can still hold an unset entry, so the drawn one is tested before its owner
    // is copied.
    Garage* chosen = _garageTemplates[index].Get();
    if (!chosen) {
        Engine::Log::Error("GarageLoadingSystem on '{0}': _garageTemplates[{1}] is not set",
                           Owner().Path(), index);
        return;
    }

    Engine::SceneObject* copy = Engine::World::Current().Instantiate(chosen->Owner());
    Garage* garage = copy->GetComponent<Garage>();
    game->currentGarage = garage;
    // The list goes in before Init, so the garage already holds it when it sets itself up.
    garage->itemList(itemList);
    garage->Init();
    if (GA::instance) GA::LevelStart(copy->Name());
    Tamrin::Bootstrap::ChangeGameState(Tamrin::EGamestate::GarageSelecting);
}

void GarageLoadingSystem::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::GameSystem>(*this);
    v("_garageTemplates", _garageTemplates);
}
