/*
 * Plays WAV clips through the browser's Web Audio API. The EM_JS functions keep their state in
 * Module.gaAudio and hand integers back to C++; WebAudio turns a clip path into a buffer number,
 * decoding and uploading the clip on first use, and then starts a new source on that buffer. The
 * constructor sets up the page's side, so it must run first. Where the browser has no
 * AudioContext, the later calls find no state and return -1 or do nothing.
 */
#include "render/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/World.h"
#include "render/detail/Sprites.h"
#include "render/detail/Wav.h"

// The page's side. One AudioContext for the page, resumed by the first gesture (browsers keep it
// suspended until then) and suspended while the page is hidden. Buffers and playing sources are
// kept by number, so C++ holds plain ints. Every source goes through one master gain, which the
// sound button turns down to nothing and up again.
EM_JS(void, GaAudioStart, (), {
    if (Module.gaAudio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    var audio = {context : new Context(), buffers : [], sources : {}, next : 1, unlocked : false};
    audio.master = audio.context.createGain();
    audio.master.connect(audio.context.destination);
    Module.gaAudio = audio;
    var unlock = function() {
        // Kept so that the visibility handler does not try to resume the context before a gesture
        // has come.
        audio.unlocked = true;
        if (document.visibilityState == 'visible') audio.context.resume();
        ['touchend', 'mousedown', 'keydown'].forEach(function(e) { document.removeEventListener(e, unlock, true); });
    };
    ['touchend', 'mousedown', 'keydown'].forEach(function(e) { document.addEventListener(e, unlock, true); });
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState == 'hidden')
            audio.context.suspend();
        else if (audio.unlocked)
            audio.context.resume();
    });
});

// Splits interleaved samples into one array per channel: with 2 channels, frame 3 of channel 1 is
// read at 3 * 2 + 1 = 7. `samples` arrives as a byte address, so the shift by 2 turns it into an
// index of 4-byte floats. The samples are copied, so the caller may free its own afterwards.
EM_JS(int, GaAudioBuffer, (int channels, int frames, int rate, const float* samples), {
    var audio = Module.gaAudio;
    if (!audio) return -1;
    var buffer = audio.context.createBuffer(channels, frames, rate);
    var base = samples >> 2;
    for (var c = 0; c < channels; ++c) {
        var data = buffer.getChannelData(c);
        for (var i = 0; i < frames; ++i) data[i] = HEAPF32[base + i * channels + c];
    }
    audio.buffers.push(buffer);
    return audio.buffers.length - 1;
});

// A Web Audio source can be started only once, so each playback makes its own source and gain over
// the shared buffer. A looping source does not end by itself and stays in `sources` until
// GaAudioStop.
EM_JS(int, GaAudioPlay, (int buffer, float volume, int loop), {
    var audio = Module.gaAudio;
    if (!audio || !audio.buffers[buffer]) return -1;
    // Sounds asked for before the first gesture would all burst out at once when it comes.
    if (audio.context.state != 'running') return -1;
    var source = audio.context.createBufferSource();
    source.buffer = audio.buffers[buffer];
    source.loop = !!loop;
    var gain = audio.context.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(audio.master);
    var id = audio.next++;
    audio.sources[id] = source;
    source.onended = function() { delete audio.sources[id]; };
    source.start();
    return id;
});

// An id that has ended or was never given out is ignored.
EM_JS(void, GaAudioStop, (int playback), {
    var audio = Module.gaAudio;
    var source = audio && audio.sources[playback];
    if (!source) return;
    delete audio.sources[playback];
    source.stop();
});

// Sources keep running while muted, so a loop is heard further on, not from its start, when the
// sound returns.
EM_JS(void, GaAudioMute, (int muted), {
    var audio = Module.gaAudio;
    if (audio) audio.master.gain.value = muted ? 0 : 1;
});

namespace Render {

struct WebAudio::Impl {
    std::filesystem::path root;
    std::unordered_map<std::string, int> buffers;  // -1: failed once, not retried

    int Buffer(const std::string& clipPath) {
        Engine::World* world = Engine::World::CurrentOrNull();
        std::filesystem::path assets = world ? world->GetResources().AssetsRoot() : std::filesystem::path();
        // The keys are paths relative to the root, so under another root the same key can mean
        // another file.
        if (assets != root) {
            buffers.clear();  // the page keeps the old buffers; a new assets root is rare
            root = assets;
        }
        auto it = buffers.find(clipPath);
        if (it != buffers.end()) return it->second;
        int buffer = -1;
        std::filesystem::path file = detail::ConfinedPath(root, clipPath);
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        detail::PcmClip clip;
        std::string error;
        if (file.empty()) {
            Engine::Log::Error("Audio: clip path '{}' leaves the assets folder; not played", clipPath);
        } else if (!in) {
            Engine::Log::Error("Audio: cannot load clip '{}': cannot read the file", file.string());
        } else if (bytes << in.rdbuf(); !detail::DecodeWav(bytes.str(), clip, error)) {
            Engine::Log::Error("Audio: cannot load clip '{}': {}", file.string(), error);
        } else {
            buffer = GaAudioBuffer(clip.channels, int(clip.Frames()), clip.sampleRate, clip.samples.data());
        }
        buffers.emplace(clipPath, buffer);
        return buffer;
    }
};

WebAudio::WebAudio() : impl_(std::make_unique<Impl>()) { GaAudioStart(); }

WebAudio::~WebAudio() = default;

int WebAudio::Play(const std::string& clipPath, float volume, bool loop) {
    if (clipPath.empty()) return -1;
    const int buffer = impl_->Buffer(clipPath);
    if (buffer < 0) return -1;
    return GaAudioPlay(buffer, std::clamp(volume, 0.0f, 1.0f), loop ? 1 : 0);
}

void WebAudio::Stop(int playback) {
    // Playback ids start at 1, so the -1 of a failed Play can be passed here without effect.
    if (playback > 0) GaAudioStop(playback);
}

void WebAudio::SetMuted(bool muted) { GaAudioMute(muted ? 1 : 0); }

}  // namespace Render
