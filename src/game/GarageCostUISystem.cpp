/*
 * Passes the garage's bidCost, not its itemTotalCost, to the label, and leaves the label untouched
 * if either side is absent.
 */
#include "game/GarageCostUISystem.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "game/Garage.h"
#include "game/GarageCostUI.h"

void GarageCostUISystem::OnInit() {
    GarageCostUI* label = Engine::World::Current().FindFirst<GarageCostUI>();
    Garage* garage = game->currentGarage.Get();
    if (!label || !garage) {
        // With both absent, the message names the missing label.
        Engine::Log::Error("GarageCostUISystem on '{0}': {1}", Owner().Path(),
                           label ? "the round has no garage yet" : "the scene has no GarageCostUI");
        return;
    }
    label->SetCost(garage->bidCost());
}
