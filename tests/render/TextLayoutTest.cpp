/*
 * Checks how text is broken into lines, decoded from UTF-8 and aligned in a rectangle. A font with
 * one fixed advance is passed to the line breaker, so widths follow from counting characters.
 * Decoding and alignment are called directly with tables of inputs and expected results.
 */
#include "render/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::EAlign;

// Every glyph 10 px wide makes expected widths easy to read.
class MonoFont final : public Render::IGlyphAdvance {
public:
    // The code point is ignored, so a line's width is 10 times its number of glyphs.
    float Advance(uint32_t) const override { return 10.0f; }
};

// The breaker returns byte ranges into the text, with the end excluded, which are cut out here as
// strings. Widths are appended to the caller's vector, so it must be cleared before reuse.
std::vector<std::string> Lines(const std::string& text, float maxWidth, std::vector<float>* widths = nullptr) {
    MonoFont font;
    std::vector<Render::TextLine> lines;
    Render::BreakLines(text, maxWidth, font, lines);
    std::vector<std::string> out;
    for (const auto& l : lines) {
        out.push_back(text.substr(l.begin, l.end - l.begin));
        if (widths) widths->push_back(l.width);
    }
    return out;
}

using Strings = std::vector<std::string>;

TEST(TextLayout, BreaksAtNewlinesAndWrapsBetweenWords) {
    // A maximum width of 0 turns wrapping off. The 11 glyphs of "hello world" fit exactly into 110
    // but not into 109. A word too long for a line starts on a new one and is then split, so "ab"
    // is not filled up with letters of the next word. Empty text still gives one line, and a final
    // newline adds an empty one.
    struct Case {
        const char* text;
        float maxWidth;
        Strings lines;
    } cases[] = {
        {"hello world", 0, {"hello world"}},
        {"hello world", 110, {"hello world"}},
        {"hello world", 109, {"hello", "world"}},
        {"one two three", 75, {"one two", "three"}},
        {"a\nb", 0, {"a", "b"}},
        {"a\r\nb", 0, {"a", "b"}},
        {"end\n", 0, {"end", ""}},
        {"", 100, {""}},
        {"\n\n", 0, {"", "", ""}},
        {"  indented", 0, {"  indented"}},
        {"trailing   spaces here", 100, {"trailing", "spaces", "here"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"ab abcdefgh", 40, {"ab", "abcd", "efgh"}},
        {"x", 5, {"x"}},  // one glyph always fits, however narrow the rectangle
        {"wrap me\nthen this", 40, {"wrap", "me", "then", "this"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.maxWidth);
        EXPECT_EQ(Lines(c.text, c.maxWidth), c.lines);
    }
}

TEST(TextLayout, LineWidthsLeaveOutSpacesSwallowedByAWrap) {
    std::vector<float> widths;
    EXPECT_EQ(Lines("one two   three", 75, &widths), (Strings{"one two", "three"}));
    // The wrap drops all three spaces, so the first line measures 7 glyphs, not 10.
    EXPECT_EQ(widths, (std::vector<float>{70, 50}));
    widths.clear();
    Lines("  ab", 0, &widths);
    // Leading spaces are kept and counted: two spaces and two letters make 40.
    EXPECT_EQ(widths, (std::vector<float>{40}));
}

TEST(TextLayout, CountsMultiByteCharactersAsOneGlyph) {
    std::vector<float> widths;
    EXPECT_EQ(Lines("café €5", 0, &widths), (Strings{"café €5"}));
    // Seven characters, though the text takes ten bytes.
    EXPECT_EQ(widths, (std::vector<float>{70}));
}

TEST(TextLayout, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string bytes;
        uint32_t codepoint;
        size_t length;
    } cases[] = {
        {"$", '$', 1},
        {"\xC3\xA9", 0xE9, 2},          // é
        {"\xE2\x82\xAC", 0x20AC, 3},    // €
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xFF", 0xFFFD, 1},
        {"\xC3", 0xFFFD, 1},            // cut short
        {"\xC3(", 0xFFFD, 1},           // not a continuation byte
        {"\xC0\xAF", 0xFFFD, 1},        // overlong '/'
        {"\xED\xA0\x80", 0xFFFD, 1},    // a surrogate
    };
    // A malformed sequence advances the index by one byte only, so decoding goes on with the next:
    // after the bad lead byte in the "(" case, the bracket is still read.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        size_t index = 0;
        EXPECT_EQ(Render::DecodeUtf8(c.bytes, index), c.codepoint);
        EXPECT_EQ(index, c.length);
    }
}

TEST(TextLayout, AlignsTheBlockAndEachLineInTheRectangle) {
    // The rectangle is given by two corners, so it is 200 wide and 100 high. Centred, the line
    // starts at 100 + (200 - 50) / 2 = 175 and the block at 200 + (100 - 40) / 2 = 230.
    const Engine::Rect rect{{100, 200}, {300, 300}};
    const float blockHeight = 40, lineWidth = 50;
    struct Case {
        EAlign alignment;
        float left, top;
    } cases[] = {
        {EAlign::TopLeft, 100, 200},    {EAlign::Top, 175, 200},    {EAlign::TopRight, 250, 200},
        {EAlign::Left, 100, 230},       {EAlign::Center, 175, 230}, {EAlign::Right, 250, 230},
        {EAlign::BottomLeft, 100, 260}, {EAlign::Bottom, 175, 260}, {EAlign::BottomRight, 250, 260},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        EXPECT_FLOAT_EQ(Render::AlignLineLeft(c.alignment, rect, lineWidth), c.left);
        EXPECT_FLOAT_EQ(Render::AlignBlockTop(c.alignment, rect, blockHeight), c.top);
    }
}

}  // namespace
