/*
 * Turns the bytes of a WAV file into interleaved float samples. DecodeWav walks the RIFF chunks,
 * noting the format and where the samples lie, and checks both only after the walk, so the chunks
 * may come in any order. The clip is written once every check has passed; a failure leaves it
 * untouched.
 */
#include "render/detail/Wav.h"

#include <cstring>

namespace Render::detail {
namespace {

// The top byte is widened first because shifting it by 24 as an int could reach the sign bit.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

bool DecodeWav(std::string_view bytes, PcmClip& clip, std::string& error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* pcm = nullptr;
    size_t pcmBytes = 0;
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t chunk = Le32(data + at + 4);
        const unsigned char* body = data + at + 8;
        // The loop condition keeps this subtraction from wrapping, whereas adding a huge chunk
        // size to the offset could overflow where size_t is 32 bits.
        if (chunk > size - at - 8) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(data + at, "fmt ", 4) == 0 && chunk >= 16) {
            format = Le16(body);
            channels = Le16(body + 2);
            rate = int(Le32(body + 4));
            bits = Le16(body + 14);
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            pcm = body;
            pcmBytes = chunk;
        }
        at += 8 + size_t(chunk) + (chunk & 1);  // chunks are padded to even sizes
    }
    if (!channels || !pcm) {
        error = !channels ? "no fmt chunk" : "no data chunk";
        return false;
    }
    if (format != 1 || (bits != 8 && bits != 16) || rate <= 0 || channels > 8) {
        error = "only 8- or 16-bit integer PCM is played (format " + std::to_string(format) + ", " +
                std::to_string(bits) + " bits, " + std::to_string(channels) + " channels)";
        return false;
    }
    const size_t sampleBytes = size_t(bits / 8);
    // Rounds down to whole frames: 10 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
    const size_t count = pcmBytes / sampleBytes / size_t(channels) * size_t(channels);
    clip.channels = channels;
    clip.sampleRate = rate;
    clip.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* s = pcm + i * sampleBytes;
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -1; 16-bit ones are signed,
        // so -32768 becomes -1.
        clip.samples[i] = bits == 8 ? (float(s[0]) - 128.0f) / 128.0f : float(int16_t(Le16(s))) / 32768.0f;
    }
    return true;
}

}  // namespace Render::detail
