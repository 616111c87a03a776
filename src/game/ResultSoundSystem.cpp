/*
 * Compares the money now with the round's starting sum once, at init, in 64 bits so that the sign
 * holds for far-apart amounts, and plays the matching sound if it is set.
 */
#include "game/ResultSoundSystem.h"

#include <cstdint>

#include "engine/Particles.h"

void ResultSoundSystem::OnInit() {
    const int64_t difference = int64_t{player->moneyCount()} - int64_t{game->initMoneyCount};
    Engine::SoundSource* sound = difference > 0 ? _profitSound.Get() : difference < 0 ? _lossSound.Get() : nullptr;
    if (sound) sound->Play();
}

void ResultSoundSystem::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::GameSystem>(*this);
    v("_profitSound", _profitSound);
    v("_lossSound", _lossSound);
}
