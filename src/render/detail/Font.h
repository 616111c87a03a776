#pragma once
// TrueType text rasterised with stb_truetype into one atlas per pixel size, so glyphs are drawn
// 1:1 and stay crisp at any window size.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <stb_truetype.h>

#include "render/TextLayout.h"
#include "render/detail/Gl.h"

namespace Render::detail {

// Printable ASCII, Latin-1 and a few typographic signs the game's texts use.
inline constexpr int GlyphCount = 95 + 96 + 12;
int GlyphIndex(uint32_t codepoint);  // -1 when the atlas lacks it

class FontAtlas final : public IGlyphAdvance {
public:
    float Advance(uint32_t codepoint) const override;
    const stbtt_packedchar* Glyph(uint32_t codepoint) const;  // '?' for missing ones

    int pixelSize = 0;
    float quadScale = 1.0f;  // > 1 when the size was rasterised smaller and is scaled up
    float ascent = 0.0f;  // pixels at pixelSize x quadScale
    float lineHeight = 0.0f;
    int width = 0, height = 0;
    Texture texture;
    stbtt_packedchar glyphs[GlyphCount] = {};
    int lastUse = 0;
};

class Font {
public:
    bool Load(const std::string& path);  // false and one error line when unreadable
    bool Ok() const { return ok_; }
    // The atlas for text of this pixel size, made on first use (not in a warm frame).
    const FontAtlas& Atlas(float pixelSize, int frame);

private:
    std::unique_ptr<FontAtlas> Rasterise(int pixelSize);

    std::vector<unsigned char> ttf_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace Render::detail
