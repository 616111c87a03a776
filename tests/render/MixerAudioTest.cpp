#include "render/sdl/MixerAudio.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <cstdlib>

#include "engine/Log.h"
#include "support/TestWorld.h"

namespace {

// SDL's dummy driver opens a device on any machine, so the clip handling runs for real.
class MixerAudioTest : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    Testing::TestWorld test_{GA_SOURCE_ASSETS};
};

TEST_F(MixerAudioTest, PlaysTheDemoClipsOnChannels) {
    Render::MixerAudio audio;
    ASSERT_TRUE(audio.Ok());
    int coin = audio.Play("Sounds/coin.wav", 1.0f, false);
    int tap = audio.Play("Sounds/tap.wav", 0.5f, true);
    EXPECT_GE(coin, 0);
    EXPECT_GE(tap, 0);
    EXPECT_NE(coin, tap);
    audio.Stop(tap);
    audio.Stop(-1);  // a source that never got a channel
}

// A sound that ended frees its channel; stopping the old playback later (its source destroyed or
// played again) must not cut the sound that took the channel over.
TEST_F(MixerAudioTest, StoppingAnEndedSoundLeavesTheChannelsNextSoundPlaying) {
    Render::MixerAudio audio;
    ASSERT_TRUE(audio.Ok());
    int first = audio.Play("Sounds/coin.wav", 1.0f, false);
    ASSERT_TRUE(audio.Playing(first));
    Mix_HaltChannel(-1);  // as if the clip had played to its end
    EXPECT_FALSE(audio.Playing(first));
    int second = audio.Play("Sounds/tap.wav", 1.0f, true);
    ASSERT_TRUE(audio.Playing(second));
    audio.Stop(first);
    EXPECT_TRUE(audio.Playing(second));
    audio.Stop(second);
    EXPECT_FALSE(audio.Playing(second));
}

TEST_F(MixerAudioTest, RefusesBadClipsOnceAndStaysUsable) {
    Engine::Log::LogCapture log;
    Render::MixerAudio audio;
    ASSERT_TRUE(audio.Ok());
    for (const char* clip : {"Sounds/missing.wav", "../outside.wav", "/etc/hostname"}) {
        SCOPED_TRACE(clip);
        EXPECT_EQ(audio.Play(clip, 1.0f, false), -1);
        EXPECT_EQ(audio.Play(clip, 1.0f, false), -1);
        EXPECT_EQ(log.Count(clip), 1) << "reported once";
    }
    EXPECT_GE(audio.Play("Sounds/coin.wav", 1.0f, false), 0);
}

}  // namespace
