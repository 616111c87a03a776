/*
 * Turns UTF-8 text into line ranges with widths, and places such lines in a rectangle. BreakLines
 * cuts the text at newlines and hands each paragraph to WrapParagraph, which measures words by
 * decoding them and asking the font for each advance. The alignment functions need only the
 * finished sizes. No state is kept between calls.
 */
#include "render/TextLayout.h"

namespace Render {

// `index` must be below text.size() on entry, since the lead byte is read unchecked. Every path
// advances it by at least one, so a caller's loop ends even on malformed text.
uint32_t DecodeUtf8(std::string_view text, size_t& index) {
    constexpr uint32_t Replacement = 0xFFFD;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(index);
    int extra;
    uint32_t cp;
    if (lead < 0x80) {
        ++index;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++index;
        return Replacement;
    }
    if (index + extra >= text.size()) {
        ++index;
        return Replacement;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(index + k) & 0xC0) != 0x80) {
            ++index;
            return Replacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes through 0x2 and 0x82 to 0x20AC.
        cp = (cp << 6) | (byte(index + k) & 0x3F);
    }
    // Indexed by the number of continuation bytes, to reject overlong forms: C0 80 decodes to 0,
    // below the 0x80 that two bytes must reach.
    static constexpr uint32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++index;
        return Replacement;
    }
    index += extra + 1;
    return cp;
}

namespace {

// Greedy wrapping of one paragraph (no '\n' inside) into lines.
void WrapParagraph(std::string_view text, size_t begin, size_t end, float maxWidth,
                   const IGlyphAdvance& font, std::vector<TextLine>& lines) {
    const float spaceWidth = font.Advance(' ');
    size_t lineBegin = begin;
    float lineWidth = 0.0f;
    size_t lineEnd = begin;  // end of the last word placed on the line
    bool lineHasWord = false;
    bool paragraphStart = true;  // leading spaces of a paragraph are kept; wrapped ones are not
    size_t i = begin;
    while (i < end) {
        // Spaces count only once a later word is placed, so trailing ones never widen a line.
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // Measure the next word and the spaces before it.
        size_t spacesBegin = lineHasWord ? lineEnd : begin;
        size_t wordBegin = i;
        float wordWidth = 0.0f;
        size_t j = wordBegin;
        while (j < end && text[j] != ' ') wordWidth += font.Advance(DecodeUtf8(text, j));
        bool keepsSpaces = lineHasWord || paragraphStart;
        float gap = keepsSpaces ? spaceWidth * float(wordBegin - spacesBegin) : 0.0f;
        if (maxWidth <= 0.0f || lineWidth + gap + wordWidth <= maxWidth) {
            if (!lineHasWord) lineBegin = keepsSpaces ? spacesBegin : wordBegin;
            lineWidth += gap + wordWidth;
            lineEnd = j;
            lineHasWord = true;
            i = j;
            continue;
        }
        paragraphStart = false;
        // With 10-pixel glyphs and maxWidth 50, "aaa bbb" needs 70: "aaa" is closed at width 30
        // and "bbb" is measured again on a fresh line.
        if (lineHasWord) {
            lines.push_back({uint32_t(lineBegin), uint32_t(lineEnd), lineWidth});
            lineHasWord = false;
            lineWidth = 0.0f;
            lineEnd = wordBegin;
            continue;  // the word starts the next line
        }
        // A word wider than the line on its own: cut it where it overflows (at least one glyph).
        size_t k = wordBegin;
        float width = 0.0f;
        while (k < j) {
            size_t next = k;
            float w = font.Advance(DecodeUtf8(text, next));
            if (k > wordBegin && width + w > maxWidth) break;
            width += w;
            k = next;
        }
        // Nothing was cut: either the paragraph's leading spaces caused the overflow and are
        // dropped, or the word is a single glyph, kept even when too wide.
        if (k == j) {
            lineBegin = wordBegin;
            lineWidth = width;
            lineEnd = j;
            lineHasWord = true;
            i = j;
            continue;
        }
        lines.push_back({uint32_t(wordBegin), uint32_t(k), width});
        // The rest goes round as a word of its own: "abcdefg" at 10 pixels a glyph and maxWidth 50
        // gives "abcde", then "fg".
        i = k;
        lineEnd = k;
    }
    if (lineHasWord)
        lines.push_back({uint32_t(lineBegin), uint32_t(lineEnd), lineWidth});
    else
        lines.push_back({uint32_t(begin), uint32_t(begin), 0.0f});  // an empty line keeps its height
}

}  // namespace

void BreakLines(std::string_view text, float maxWidth, const IGlyphAdvance& font,
                std::vector<TextLine>& lines) {
    lines.clear();
    size_t begin = 0;
    while (true) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        size_t trimmed = end;
        if (trimmed > begin && text[trimmed - 1] == '\r') --trimmed;
        WrapParagraph(text, begin, trimmed, maxWidth, font, lines);
        // Reached only when no newline was left, so "a\n" gives two lines, the second empty, and
        // empty text gives one.
        if (end == text.size()) break;
        begin = end + 1;
    }
}

// Relies on EAlign counting row by row, three to a row: value 5 is row 1, column 2, so centred
// vertically here and flush right in AlignLineLeft.
float AlignBlockTop(Engine::EAlign alignment, const Engine::Rect& rect, float blockHeight) {
    switch (static_cast<int>(alignment) / 3) {
        case 0: return rect.min.y;
        case 1: return rect.Center().y - 0.5f * blockHeight;
        default: return rect.max.y - blockHeight;
    }
}

float AlignLineLeft(Engine::EAlign alignment, const Engine::Rect& rect, float lineWidth) {
    switch (static_cast<int>(alignment) % 3) {
        case 0: return rect.min.x;
        case 1: return rect.Center().x - 0.5f * lineWidth;
        default: return rect.max.x - lineWidth;
    }
}

}  // namespace Render
