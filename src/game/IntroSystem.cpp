#include "game/IntroSystem.h"

#include <stdexcept>

#include "engine/Camera.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "game/SystemGuards.h"

void IntroSystem::OnInit() {
    Engine::World& world = Engine::World::Current();
    if (!_endPoint) throw std::runtime_error(ConfigWhere(*this) + ": _endPoint is not set");
    if (!player->showTutorial)
        for (const auto& object : _tutorial)
            if (object) world.Destroy(object.Get());

    if (player->showIntro) {
        player->showIntro = false;
        RequiredPanel(screen, *this)
            .Init(Engine::WhileAlive(this, &IntroSystem::OnTapToContinuePressed));
    } else {
        // The whole pose, as the flight would end: the position alone would keep the opening view's
        // tilt and frame every later round differently from the first.
        Engine::Transform& camera = MainCamera(*this).Owner().GetTransform();
        camera.SetPosition(_endPoint->GetTransform().Position());
        camera.SetRotation(_endPoint->GetTransform().Rotation());
        LoadNextState();
    }

    // One subscription per system: an activation that comes again replaces it.
    Unsubscribe();
    quitting_ = world.ApplicationQuitting().Subscribe(
        Engine::WhileAlive(this, &IntroSystem::OnApplicationEquitting));
}

void IntroSystem::OnTapToContinuePressed() {
    Engine::SceneObject& camera = MainCamera(*this).Owner();
    if (!_endPoint) {  // gone since the intro began: no pose to fly to, but the game goes on
        LoadNextState();
        return;
    }
    const Engine::Transform& end = _endPoint->GetTransform();
    Engine::Tween::Move(camera, end.Position(), _moveTime);
    Engine::Tween::Rotate(camera, end.EulerAngles(), _moveTime)
        .OnComplete(Engine::WhileAlive(this, &IntroSystem::LoadNextState));
}

void IntroSystem::LoadNextState() {
    Engine::World& world = Engine::World::Current();
    if (_background) world.Destroy(_background.Get());
    for (const auto& object : _placeholders)
        if (object) world.Destroy(object.Get());
    Tamrin::Bootstrap::ChangeGameState(Tamrin::EGamestate::Loading);
}

void IntroSystem::OnApplicationEquitting() {
    // Set before SaveGame so that the save includes them.
    player->showIntro = true;
    player->showTutorial = true;
    Tamrin::Bootstrap::SaveGame();
    Unsubscribe();
}

void IntroSystem::OnDestroy() {
    Unsubscribe();
}

void IntroSystem::Unsubscribe() {
    // Zero means no subscription, so repeated calls from OnInit, quitting and OnDestroy do no
    // harm.
    if (quitting_ == 0) return;
    Engine::World::Current().ApplicationQuitting().Unsubscribe(quitting_);
    quitting_ = 0;
}
