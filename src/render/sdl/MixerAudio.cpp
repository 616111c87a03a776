#include "render/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/World.h"
#include "render/detail/Sprites.h"

namespace Render {

namespace {
constexpr int kChannels = 16;
}  // namespace

struct MixerAudio::Impl {
    bool open = false;
    // A finished sound frees its channel for the next one, so a source that later stops "its"
    // channel would cut someone else's sound. Each playback gets a handle of its own instead:
    // serial * kChannels + channel, and the channel remembers which playback it holds.
    std::array<int, kChannels> playbackOnChannel{};
    std::array<int, kChannels> volumeOnChannel{};  // what each channel plays at when not muted
    bool muted = false;
    int serial = 0;
    std::filesystem::path root;
    std::unordered_map<std::string, Mix_Chunk*> clips;  // nullptr: failed once, not retried

    void Forget() {
        for (auto& [path, chunk] : clips)
            if (chunk) Mix_FreeChunk(chunk);
        clips.clear();
    }

    Mix_Chunk* Clip(const std::string& clipPath) {
        Engine::World* world = Engine::World::CurrentOrNull();
        std::filesystem::path assets = world ? world->GetResources().AssetsRoot() : std::filesystem::path();
        if (assets != root) {
            Forget();
            root = assets;
        }
        auto it = clips.find(clipPath);
        if (it != clips.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        std::filesystem::path file = detail::ConfinedPath(root, clipPath);
        if (file.empty())
            Engine::Log::Error("Audio: clip path '{}' leaves the assets folder; not played", clipPath);
        else if (!(chunk = Mix_LoadWAV(file.string().c_str())))
            Engine::Log::Error("Audio: cannot load clip '{}': {}", file.string(), Mix_GetError());
        clips.emplace(clipPath, chunk);
        return chunk;
    }
};

namespace {
// Machines without sound stay without it; one line per process is enough to say so.
void ReportSilent(const char* reason) {
    static bool reported = false;
    if (reported) return;
    reported = true;
    Engine::Log::Info("Audio: no audio device ({}); running silent", reason);
}
}  // namespace

MixerAudio::MixerAudio() : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportSilent(SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ReportSilent(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    impl_->playbackOnChannel.fill(-1);
    impl_->open = true;
}

MixerAudio::~MixerAudio() {
    if (!impl_->open) return;
    Mix_HaltChannel(-1);
    impl_->Forget();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::Ok() const { return impl_->open; }

int MixerAudio::Play(const std::string& clipPath, float volume, bool loop) {
    if (!impl_->open || clipPath.empty()) return -1;
    Mix_Chunk* chunk = impl_->Clip(clipPath);
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return -1;  // every channel busy: this sound is dropped
    impl_->volumeOnChannel[channel] = int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
    Mix_Volume(channel, impl_->muted ? 0 : impl_->volumeOnChannel[channel]);
    impl_->serial = impl_->serial % (INT_MAX / kChannels - 1) + 1;
    int playback = impl_->serial * kChannels + channel;
    impl_->playbackOnChannel[channel] = playback;
    return playback;
}

void MixerAudio::Stop(int playback) {
    if (!impl_->open || playback < 0) return;
    int channel = playback % kChannels;
    if (impl_->playbackOnChannel[channel] != playback) return;  // long over; the channel moved on
    impl_->playbackOnChannel[channel] = -1;
    Mix_HaltChannel(channel);
}

void MixerAudio::SetMuted(bool muted) {
    impl_->muted = muted;
    if (!impl_->open) return;
    for (int channel = 0; channel < kChannels; ++channel)
        Mix_Volume(channel, muted ? 0 : impl_->volumeOnChannel[channel]);
}

bool MixerAudio::Playing(int playback) const {
    if (!impl_->open || playback < 0) return false;
    int channel = playback % kChannels;
    return impl_->playbackOnChannel[channel] == playback && Mix_Playing(channel);
}

}  // namespace Render
