#pragma once
#include "engine/Handle.h"
#include "framework/GameSystem.h"
#include "framework/SystemInterfaces.h"

namespace Engine {
class SoundSource;
}

// The result's jingle: a rising one after a profit, a falling one after a loss, none when the
// round broke even. Attached to the result state beside the result system.
class ResultSoundSystem : public Tamrin::GameSystem, public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override {
        return Tamrin::ERecords::Player | Tamrin::ERecords::Game;
    }
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::SoundSource> _profitSound;
    Engine::Ref<Engine::SoundSource> _lossSound;
};
