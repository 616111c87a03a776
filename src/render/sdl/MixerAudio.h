#pragma once
// Sound on SDL2_mixer: WAV clips below the current world's assets root, loaded once each and
// played on free mixer channels. Without an audio device it stays silent and says so once.
#include <memory>
#include <string>

#include "engine/Particles.h"

namespace Render {

class MixerAudio final : public Engine::IAudioBackend {
public:
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool Ok() const;  // an audio device is open
    int Play(const std::string& clipPath, float volume, bool loop) override;
    void Stop(int playback) override;
    void SetMuted(bool muted) override;
    bool Playing(int playback) const;  // still sounding (a handle from Play)

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Render
