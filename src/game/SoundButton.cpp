#include "game/SoundButton.h"

#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/PreferenceStore.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "engine/World.h"

void SoundButton::VisitFields(Engine::FieldVisitor& v) {
    v("_button", _button);
    v("_onSprite", _onSprite);
    v("_offSprite", _offSprite);
}

void SoundButton::Awake() {
    Engine::PreferenceStore& prefs = Owner().GetWorld()->GetPrefs();
    const std::string stored = prefs.GetString(kSettingKey, "on");
    // A setting is not worth stopping for: anything but "off" leaves the sound on, as for a
    // first start, and the next tap writes a good value.
    if (stored != "on" && stored != "off")
        Engine::Log::Error("Stored setting \"{0}\" is '{1}', not on or off; the sound stays on",
                           kSettingKey, stored);
    on_ = stored != "off";
    Apply();
}

void SoundButton::Start() {
    if (!_button) {
        Engine::Log::Error("SoundButton on '{0}': _button is not set", Owner().Path());
        return;
    }
    _button->AddListener(Engine::WhileAlive(this, &SoundButton::Toggle));
}

void SoundButton::Toggle() {
    on_ = !on_;
    Owner().GetWorld()->GetPrefs().SetString(kSettingKey, on_ ? "on" : "off");
    Apply();
}

void SoundButton::Apply() {
    Engine::Audio::SetMuted(!on_);
    Engine::Button* button = _button.Get();
    const std::string& sprite = on_ ? _onSprite : _offSprite;
    if (button && !sprite.empty()) button->SetPicture(sprite);
}
