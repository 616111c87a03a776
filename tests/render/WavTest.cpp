/*
 * Builds small WAV files in memory, byte by byte, and checks what the decoder makes of them: float
 * samples in -1 to 1 for good input, a refusal with a reason for bad input. The last test decodes
 * the sound files from the assets folder instead.
 */
#include "render/detail/Wav.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using Render::detail::DecodeWav;
using Render::detail::PcmClip;

// Lowest byte first, as RIFF stores numbers: Le(0x4000, 2) gives the bytes 00 40.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xff);
    return s;
}

// The data size is passed apart from the samples, so that a header can claim more bytes than
// follow.
std::string Wav(int format, int channels, int rate, int bits, const std::string& pcm, uint32_t dataSize) {
    std::string fmt = Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * channels * bits / 8, 4) +
                      Le(channels * bits / 8, 2) + Le(bits, 2);
    std::string body = "WAVE" + std::string("fmt ") + Le(16, 4) + fmt + "data" + Le(dataSize, 4) + pcm;
    return "RIFF" + Le(uint32_t(body.size()), 4) + body;
}

TEST(Wav, DecodesSixteenAndEightBitPcm) {
    PcmClip clip;
    std::string error;
    // Samples are scaled by 32768: 0x7fff gives 0.99997, hence the tolerance, 0x8000 gives -1 and
    // 0x4000 gives 0.5.
    const std::string pcm16 = Le(0x7fff, 2) + Le(0x8000, 2) + Le(0, 2) + Le(0x4000, 2);
    ASSERT_TRUE(DecodeWav(Wav(1, 2, 22050, 16, pcm16, 8), clip, error)) << error;
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.sampleRate, 22050);
    ASSERT_EQ(clip.Frames(), 2u);
    EXPECT_NEAR(clip.samples[0], 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(clip.samples[1], -1.0f);
    EXPECT_FLOAT_EQ(clip.samples[3], 0.5f);

    // Eight-bit samples are unsigned around 128, so 0x80 is silence and 0x00 is -1. The explicit
    // length keeps the zero byte in the string.
    ASSERT_TRUE(DecodeWav(Wav(1, 1, 8000, 8, std::string("\x80\xff\x00", 3), 3), clip, error)) << error;
    ASSERT_EQ(clip.Frames(), 3u);
    EXPECT_FLOAT_EQ(clip.samples[0], 0.0f);
    EXPECT_FLOAT_EQ(clip.samples[2], -1.0f);
}

TEST(Wav, RefusesWhatItCannotPlayWithAReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // The last case's RIFF size adds up as 4 for WAVE, 8 for the chunk header and 16 for its body:
    // 28.
    const Case cases[] = {
        {"empty", "", "not a RIFF/WAVE"},
        {"float samples", Wav(3, 1, 8000, 32, std::string(4, '\0'), 4), "only 8- or 16-bit"},
        {"data past the end", Wav(1, 1, 8000, 16, std::string(4, '\0'), 400), "past the end"},
        {"no data chunk", "RIFF" + Le(28, 4) + "WAVEfmt " + Le(16, 4) + std::string(16, '\1'), "no data chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcmClip clip;
        std::string error;
        EXPECT_FALSE(DecodeWav(c.bytes, clip, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Wav, DecodesEveryShippedSound) {
    for (const char* name : {"coin", "tap", "gavel", "door", "lose", "profit"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(GA_DEFAULT_ASSETS) + "/Sounds/" + name + ".wav", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        PcmClip clip;
        std::string error;
        ASSERT_TRUE(DecodeWav(bytes.str(), clip, error)) << error;
        EXPECT_GT(clip.Frames(), 1000u);
    }
}

}  // namespace
