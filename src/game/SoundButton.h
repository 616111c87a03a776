#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class Button;
}

// Makes _button the sound switch: all sound, music and effects alike, on or off, its picture
// showing which. The choice is the player's setting, not part of the game's record: it sits
// under a key of its own in the preference store, which the record never reads, so resetting or
// replaying a record keeps it. Headless it still switches and saves; there is just nothing to hear.
class SoundButton : public Engine::Component {
public:
    static constexpr const char* kSettingKey = "settings.sound";  // "on" or "off"

    void Awake() override;  // applies the stored choice before anything plays
    void Start() override;
    void VisitFields(Engine::FieldVisitor& v) override;

    void Toggle();  // what a tap does: flips, saves and applies the choice
    bool SoundOn() const { return on_; }

private:
    void Apply();
    Engine::Ref<Engine::Button> _button;
    std::string _onSprite;
    std::string _offSprite;
    bool on_ = true;
};
