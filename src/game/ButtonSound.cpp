/*
 * Connects the button beside it to _sound at start.
 */
#include "game/ButtonSound.h"

#include "engine/Particles.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

void ButtonSound::Start() {
    auto* button = Owner().GetComponent<Engine::Button>();
    if (!button) return;
    // The lambda holds its own handle, checked at each press.
    button->AddListener([sound = _sound] {
        if (Engine::SoundSource* s = sound.Get()) s->Play();
    });
}

void ButtonSound::VisitFields(Engine::FieldVisitor& v) {
    v("_sound", _sound);
}
