/*
 * Turns a font file into glyph textures, one for each rounded pixel size, and caches them between
 * frames. Load must succeed before Atlas is called; on a cache miss Atlas has Rasterise pack and
 * upload the whole glyph set. The tables below fix the order of the glyphs array, so GlyphIndex
 * and the ranges in Rasterise must change together.
 */
#include "render/detail/Font.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace Render::detail {
namespace {

constexpr int AsciiFirst = 32, AsciiCount = 95;
constexpr int LatinFirst = 160, LatinCount = 96;
constexpr int Extras[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                          0x2022, 0x2026, 0x20AC, 0x2190, 0x2192, 0x2713};
// GlyphCount in the header sizes the glyphs array; this stops the build when a table grows without
// it.
static_assert(AsciiCount + LatinCount + std::size(Extras) == GlyphCount);

// Above this the atlas would grow past what phones handle well; bigger text is scaled up.
constexpr int MaxRasterSize = 160;
// A soft limit: Atlas goes past it when even the least recently used atlas belongs to the current
// frame.
constexpr int MaxAtlases = 12;

}  // namespace

// The three blocks lie end to end: 'A' (65) gives 33, U+00E9 (233) gives 95 + 73 = 168, and
// U+20AC, at position 8 of Extras, gives 95 + 96 + 8 = 199.
int GlyphIndex(uint32_t cp) {
    if (cp >= AsciiFirst && cp < AsciiFirst + AsciiCount) return int(cp - AsciiFirst);
    if (cp >= LatinFirst && cp < LatinFirst + LatinCount) return AsciiCount + int(cp - LatinFirst);
    for (size_t i = 0; i < std::size(Extras); ++i)
        if (uint32_t(Extras[i]) == cp) return AsciiCount + LatinCount + int(i);
    return -1;
}

const stbtt_packedchar* FontAtlas::Glyph(uint32_t cp) const {
    int index = GlyphIndex(cp);
    // '?' is itself in the ASCII block, so the second lookup cannot return -1.
    if (index < 0) index = GlyphIndex('?');
    return &glyphs[index];
}

// xadvance is in raster pixels; the scale brings it to the requested size.
float FontAtlas::Advance(uint32_t cp) const { return Glyph(cp)->xadvance * quadScale; }

bool Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::Log::Error("Render: cannot open font file '{}'", path);
        return false;
    }
    // stb_truetype keeps a pointer to these bytes instead of copying them, so ttf_ must stay
    // unchanged for as long as info_ is used.
    ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (ttf_.empty() || !stbtt_InitFont(&info_, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0))) {
        Engine::Log::Error("Render: '{}' is not a TrueType font", path);
        ttf_.clear();
        return false;
    }
    ok_ = true;
    return true;
}

const FontAtlas& Font::Atlas(float pixelSize, int frame) {
    assert(ok_ && "Font::Atlas needs a loaded font; check Ok() first");
    // The rounded size is the cache key, so 23.6 and 24.2 share the 24 px atlas.
    int size = std::clamp(int(std::lround(pixelSize)), 1, 2048);
    auto it = atlases_.find(size);
    if (it == atlases_.end()) {
        if (atlases_.size() >= MaxAtlases) {
            auto oldest = std::min_element(atlases_.begin(), atlases_.end(), [](auto& a, auto& b) {
                return a.second->lastUse < b.second->lastUse;
            });
            // One used this frame still has glyphs waiting in the batch; its texture must live
            // until the frame is drawn, so a frame with many sizes keeps them all for now.
            if (oldest->second->lastUse != frame) atlases_.erase(oldest);
        }
        it = atlases_.emplace(size, Rasterise(size)).first;
    }
    // Stamped on hits and new atlases alike; this keeps the atlas from being evicted by later
    // calls in the same frame.
    it->second->lastUse = frame;
    return *it->second;
}

std::unique_ptr<FontAtlas> Font::Rasterise(int pixelSize) {
    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = pixelSize;
    // A 200 px request is rasterised at 160 with quadScale 1.25; up to 160 px the scale is 1.
    int raster = std::min(pixelSize, MaxRasterSize);
    atlas->quadScale = float(pixelSize) / float(raster);

    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info_, float(raster));
    atlas->ascent = std::round(ascent * scale * atlas->quadScale);
    // descent is negative below the baseline, so subtracting it adds to the height.
    atlas->lineHeight = std::round((ascent - descent + gap) * scale * atlas->quadScale);

    // stbtt_pack_range takes a non-const pointer, hence the local copy of the constant table.
    int extras[std::size(Extras)];
    std::copy(std::begin(Extras), std::end(Extras), extras);
    stbtt_pack_range ranges[3] = {};
    ranges[0].font_size = float(raster);
    ranges[0].first_unicode_codepoint_in_range = AsciiFirst;
    ranges[0].num_chars = AsciiCount;
    ranges[0].chardata_for_range = atlas->glyphs;
    ranges[1].font_size = float(raster);
    ranges[1].first_unicode_codepoint_in_range = LatinFirst;
    ranges[1].num_chars = LatinCount;
    ranges[1].chardata_for_range = atlas->glyphs + AsciiCount;
    ranges[2].font_size = float(raster);
    ranges[2].array_of_unicode_codepoints = extras;
    ranges[2].num_chars = int(std::size(Extras));
    ranges[2].chardata_for_range = atlas->glyphs + AsciiCount + LatinCount;

    // Start from a square that should hold every glyph box and double the height until it fits.
    float cell = float(raster + 2);
    // At 24 px a cell is 26 wide, the estimate is about 82,337 pixels, and side stops at 512
    // because 256 x 256 is too small.
    int side = 64;
    while (float(side) * side < cell * cell * 0.6f * GlyphCount) side *= 2;
    std::vector<unsigned char> pixels;
    for (int w = side, h = side; h <= 8192; h *= 2) {
        pixels.assign(size_t(w) * h, 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, pixels.data(), w, h, 0, 1, nullptr)) break;
        int packed = stbtt_PackFontRanges(&pack, ttf_.data(), 0, ranges, 3);
        stbtt_PackEnd(&pack);
        // Zero means some glyph found no room; the next round starts over with a cleared bitmap
        // twice as high.
        if (packed) {
            atlas->width = w;
            atlas->height = h;
            break;
        }
    }
    // width is set only by a successful pack. The blank atlas is still cached by Atlas, so the
    // error is not repeated on every call while it stays there.
    if (!atlas->width) {
        Engine::Log::Error("Render: font atlas for {} px does not fit; text of that size is blank", pixelSize);
        return atlas;
    }

    atlas->texture.Reset(NewTexture());
    glBindTexture(GL_TEXTURE_2D, atlas->texture.Get());
    // Rows are single bytes without padding. This is context state and remains set after the
    // upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width, atlas->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels.data());
    // Glyphs placed 1:1 on whole pixels sample texel centres, which linear filtering returns
    // unchanged; text scaled with its panel or drawn above the raster size needs the blend.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps filtering at the border from blending in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return atlas;
}

}  // namespace Render::detail
