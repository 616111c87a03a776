#include "game/ResultSystem.h"

#include <glm/gtc/quaternion.hpp>

#include "analytics/GA.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "game/SystemGuards.h"

void ResultSystem::OnInit() {
    ResultScreen& panel = RequiredPanel(screen, *this);
    Garage& garage = RoundGarage(*game, *this);
    const glm::vec3 eye = MainCamera(*this).Owner().GetTransform().Position();
    Engine::World& world = Engine::World::Current();
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);

    if (_resultSound) world.Instantiate(_resultSound->Owner(), eye, none);
    panel.SetResult(game->initMoneyCount, player->moneyCount());
    if (game->initMoneyCount < player->moneyCount()) {
        if (_victoryEffect) {
            Engine::SceneObject* copy = world.Instantiate(_victoryEffect->Owner(),
                                                          eye + glm::vec3(0.0f, 0.0f, -5.0f), none);
            if (auto* effect = copy->GetComponent<Engine::ParticleEffect>()) effect->Play();
        }
        if (GA::instance) GA::LevelEndWin(garage.Owner().Name());
    } else if (GA::instance) {
        GA::LevelEndLose(garage.Owner().Name());
    }
    panel.reload = Engine::WhileAlive(this, &ResultSystem::Reload);
}

void ResultSystem::Reload() {
    // The button stays live while the camera flies away; a second press must neither save again
    // nor ask for a second flight.
    if (restarting_) return;
    Garage& garage = RoundGarage(*game, *this);
    restarting_ = true;
    player->showTutorial = false;
    Tamrin::Bootstrap::SaveGame();
    // The result is over: its panel leaves with it rather than hanging over the flight.
    RequiredPanel(screen, *this).Close();
    garage.MoveCamera();
}
