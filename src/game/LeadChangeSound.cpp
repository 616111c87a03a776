/*
 * Compares the container's first child with the remembered one on every update and plays a sound
 * when they differ.
 */
#include "game/LeadChangeSound.h"

#include "engine/Particles.h"
#include "engine/SceneObject.h"

Engine::SceneObject* LeadChangeSound::Leader() const {
    return Owner().ChildCount() > 0 ? Owner().Child(0) : nullptr;
}

// Takes the opening leader silently; otherwise the first Update would sound without a bid.
void LeadChangeSound::Start() { leader_ = Engine::Ref<Engine::SceneObject>(Leader()); }

void LeadChangeSound::Update() {
    Engine::SceneObject* leader = Leader();
    if (leader == leader_.Get()) return;
    // Stored before playing, so one change sounds once.
    leader_ = Engine::Ref<Engine::SceneObject>(leader);
    Engine::SoundSource* sound = leader == _player.Get() ? _playerSound.Get() : _botSound.Get();
    if (sound) sound->Play();
}

void LeadChangeSound::VisitFields(Engine::FieldVisitor& v) {
    v("_player", _player);
    v("_playerSound", _playerSound);
    v("_botSound", _botSound);
}
