/*
 * Writes the label once per OnInit, so a bid step that changes later is not followed; without a
 * label the garage is not looked up.
 */
#include "game/GarageCostUISystem.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "game/GarageCostUI.h"
#include "game/SystemGuards.h"

void GarageCostUISystem::OnInit() {
    GarageCostUI* label = Engine::World::Current().FindFirst<GarageCostUI>();
    if (!label) {
        Engine::Log::Error("GarageCostUISystem on '{0}': the scene has no GarageCostUI", Owner().Path());
        return;
    }
    label->SetCost(RoundGarage(*game, *this).bidCost());
}
