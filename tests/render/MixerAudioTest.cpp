#include "render/MixerAudio.h"

#include <gtest/gtest.h>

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
