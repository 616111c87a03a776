#pragma once
// Sound in the browser through Web Audio: WAV clips below the current world's assets root,
// decoded once each. Browsers let a page sound only after a tap, so the audio starts with the
// player's first touch or click; it is muted while the page is hidden.
#include <memory>
#include <string>

#include "engine/Particles.h"

namespace Render {

class WebAudio final : public Engine::IAudioBackend {
public:
    WebAudio();
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    int Play(const std::string& clipPath, float volume, bool loop) override;
    void Stop(int playback) override;
    void SetMuted(bool muted) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Render
