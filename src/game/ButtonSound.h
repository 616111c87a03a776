#pragma once
#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class SoundSource;
}

// Plays a click on every tap of the button on the same object, so each press is heard.
class ButtonSound : public Engine::Component {
public:
    void Start() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::SoundSource> _sound;
};
