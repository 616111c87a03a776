#pragma once
#include "engine/Handle.h"
#include "engine/Particles.h"
#include "framework/GameSystem.h"
#include "game/ResultScreen.h"

// The end of a round: the money against the start of the round, the result sound, the victory
// effect on a real profit, one progression report, and the restart button.
class ResultSystem : public Tamrin::GameSystemWithScreen<ResultScreen>, public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override {
        return Tamrin::ERecords::Player | Tamrin::ERecords::Game;
    }
    void OnInit() override;
    void Reload();  // the restart button: tutorial off, save, fly away and restart

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Tamrin::GameSystemWithScreen<ResultScreen>>(*this);
        v("_victoryEffect", _victoryEffect);
        v("_resultSound", _resultSound);
    }

private:
    Engine::Ref<Engine::ParticleEffect> _victoryEffect;  // template
    Engine::Ref<Engine::SoundSource> _resultSound;       // template, plays when copied
    bool restarting_ = false;                            // the departure flight is under way
};
