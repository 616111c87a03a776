#pragma once
// Line breaking and alignment of UI text, independent of how glyphs are rasterised. Everything
// works in pixels and writes into caller-owned vectors so a warm frame allocates nothing.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Ui.h"

namespace Render {

// Decodes one UTF-8 sequence at text[index] and advances index past it; malformed bytes read as
// U+FFFD one byte at a time.
uint32_t DecodeUtf8(std::string_view text, size_t& index);

class IGlyphAdvance {
public:
    virtual ~IGlyphAdvance() = default;
    virtual float Advance(uint32_t codepoint) const = 0;  // pixels
};

struct TextLine {
    uint32_t begin = 0;  // byte offsets into the text
    uint32_t end = 0;
    float width = 0.0f;  // pixels, without the spaces a wrap swallowed
};

// Splits at '\n'; with maxWidth > 0 also wraps between words, and inside a word that alone is
// wider than maxWidth. The spaces at a wrap point belong to no line.
void BreakLines(std::string_view text, float maxWidth, const IGlyphAdvance& font,
                std::vector<TextLine>& lines);

// Where a block of text sits in `rect`: the top-left corner of the block (y of its first line's
// top) and, per line, the left x of that line.
float AlignBlockTop(Engine::EAlign alignment, const Engine::Rect& rect, float blockHeight);
float AlignLineLeft(Engine::EAlign alignment, const Engine::Rect& rect, float lineWidth);

}  // namespace Render
