/*
 * Runs the sound switch from a loaded scene down to the audio backend and the preference store.
 * The fixture installs a backend that only remembers its mute flag and writes a one-button scene.
 * Load then builds that scene afresh, so the stored choice has to be read again. The tests compare
 * the component's state, the backend's flag, the button's picture and the stored string, which
 * must agree after a load and after a tap.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "game/SoundButton.h"
#include "support/TestWorld.h"

namespace {

class CountingAudio : public Engine::IAudioBackend {
public:
    int Play(const std::string&, float, bool) override { return 1; }
    void Stop(int) override {}
    void SetMuted(bool m) override { muted = m; }
    bool muted = false;
};

// The corner switch with the pictures it swaps, as the game scene has it.
class SoundButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both registrations come before any load, because the scene names its components by type
        // string.
        Engine::RegisterEngineTypes();
        RegisterGameTypes();
        Engine::Audio::SetBackend(&audio);
        tw.Assets().Write("Scenes/Corner.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Sound", "id": "sound", "components": [
              {"type": "UiRect"}, {"type": "Image", "fields": {"sprite": "Sprites/sound_on.png"}}, {"type": "Button"},
              {"type": "SoundButton", "fields": {"_button": {"ref": "sound"}, "_onSprite": "Sprites/sound_on.png",
                                                 "_offSprite": "Sprites/sound_off.png"}}]}]}]})");
        tw.World().SetBuildScenes({"Scenes/Corner.json"});
    }
    void TearDown() override {
        // The backend is a member of the fixture, so it is detached here, before the members are
        // destroyed. The mute is reset too, as it is set through a static call and would otherwise
        // carry over into the next test.
        Engine::Audio::SetBackend(nullptr);
        Engine::Audio::SetMuted(false);
    }
    // A fresh load, as at every round's restart and every start of the program.
    SoundButton& Load() {
        EXPECT_TRUE(tw.World().LoadSceneNow(0));
        tw.Frame();
        return *tw.World().Find("Canvas/Sound")->GetComponent<SoundButton>();
    }
    std::string Picture() { return tw.World().Find("Canvas/Sound")->GetComponent<Engine::Button>()->Picture(); }
    Engine::PreferenceStore& Prefs() { return tw.World().GetPrefs(); }

    // Declared first, so it already captures while the world is built and is destroyed last.
    Engine::Log::LogCapture log;
    CountingAudio audio;
    Testing::TestWorld tw;
};

TEST_F(SoundButtonTest, TheStoredChoiceIsAppliedBeforeTheFirstTap) {
    struct Case {
        const char* stored;  // nullptr: a first start
        bool on;
        size_t errors;
    } cases[] = {{nullptr, true, 0}, {"on", true, 0}, {"off", false, 0}, {"loud", true, 1}};
    // World and backend live through all four cases, so the order matters: "off" leaves the
    // backend muted, and "loud" must unmute it again as well as log its one error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
        log.Clear();
        if (c.stored)
            Prefs().SetString(SoundButton::kSettingKey, c.stored);
        else
            Prefs().DeleteKey(SoundButton::kSettingKey);
        EXPECT_EQ(Load().SoundOn(), c.on);
        EXPECT_EQ(audio.muted, !c.on);
        EXPECT_EQ(Picture(), c.on ? "Sprites/sound_on.png" : "Sprites/sound_off.png");
        EXPECT_EQ(log.Errors().size(), c.errors);
    }
}

TEST_F(SoundButtonTest, ATapSwitchesAllSoundAndTheChoiceOutlastsAReload) {
    Load();
    tw.World().Find("Canvas/Sound")->GetComponent<Engine::Button>()->Click();
    EXPECT_TRUE(audio.muted);
    EXPECT_EQ(Picture(), "Sprites/sound_off.png");
    EXPECT_EQ(Prefs().GetString(SoundButton::kSettingKey, ""), "off");

    SoundButton& again = Load();
    EXPECT_FALSE(again.SoundOn());
    EXPECT_TRUE(audio.muted);
    // The first switch went through the button's click, this one calls the component directly.
    // Both must mute and store alike.
    again.Toggle();
    EXPECT_FALSE(audio.muted);
    EXPECT_EQ(Prefs().GetString(SoundButton::kSettingKey, ""), "on");
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
