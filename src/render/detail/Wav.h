#pragma once
// PCM WAV clips decoded to floats, for audio backends that are handed samples rather than files
// (the browser's Web Audio). 8- and 16-bit integer PCM, any channel count and rate.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Render::detail {

struct PcmClip {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved, -1..1
    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// false with `error` saying what is wrong: not RIFF/WAVE, no fmt or data chunk, a format other
// than 8/16-bit PCM, or a chunk that runs past the end of the file.
bool DecodeWav(std::string_view bytes, PcmClip& clip, std::string& error);

}  // namespace Render::detail
