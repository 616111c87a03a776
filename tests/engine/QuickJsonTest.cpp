#include "engine/detail/QuickJson.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/detail/JsonFields.h"
#include "support/SameJson.h"

namespace {

using Engine::detail::JsonValue;
using Engine::detail::ParseJson;
using Engine::detail::QuickParseJson;

// What nlohmann's own parser makes of the text, or its error as ParseJson words it.
struct Parsed {
    bool ok = false;
    JsonValue doc;
    std::string error;
};

Parsed ByNlohmann(const std::string& text) {
    Parsed parsed;
    try {
        parsed.doc = JsonValue::parse(text);
        parsed.ok = true;
    } catch (const JsonValue::exception& e) {
        parsed.error = e.what();
    }
    return parsed;
}

std::string Nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

// The quick path must make exactly the document nlohmann makes, down to the type of each number.
TEST(QuickJson, ReadsPlainJsonAsTheGeneralParserDoes) {
    const std::string cases[] = {
        R"({"name": "Garage", "position": [0, 1.5, -3], "active": true, "parent": null})",
        R"({"a": {"b": {"c": []}}, "d": [{}, [], [[1]]], "e": ""})",
        "  \t\r\n[1 , 2 ,3]\n  ",
        R"(["\" \\ \/ \b \f \n \r \t", "plain ~ DEL:)" "\x7f" R"("])",
        // Integers keep their kind: signed with a minus, unsigned without, a double past 64 bits.
        R"([0, -0, 42, -42, 9223372036854775807, -9223372036854775808, 18446744073709551615])",
        R"([-9223372036854775809, 18446744073709551616, 123456789012345678901234567890])",
        R"([1.5, -0.0, 0.1, 1e3, 1E+3, 2.5e-3, 1e-400, 4.9e-324, 1.7976931348623157e308])",
        // A repeated key keeps its first place and takes its last value, whatever it was before.
        R"({"a": 1, "b": 2, "a": {"x": [1]}, "c": 3, "b": "two"})",
        R"({"k": {"deep": 1}, "k": 5})",
        "7", "-2.5", R"("just a string")", "true", "null",
        Nested(Engine::detail::kQuickJsonDepth),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        const Parsed expected = ByNlohmann(text);
        ASSERT_TRUE(expected.ok) << expected.error;
        JsonValue quick;
        ASSERT_TRUE(QuickParseJson(text, quick)) << "left to the general parser";
        EXPECT_TRUE(Testing::SameJson(quick, expected.doc)) << quick.dump() << "\nagainst\n" << expected.doc.dump();
    }
}

// Whatever the quick path does not take goes to nlohmann, valid or not, so a broken file is
// reported in the same words as before.
TEST(QuickJson, LeavesEverythingElseToTheGeneralParser) {
    const std::string cases[] = {
        // Valid, but beyond it: escapes of code points, bytes of other scripts, a byte order
        // mark, nesting past its depth.
        R"(["caf\u00e9"])", "[\"caf\xc3\xa9\"]", "\xef\xbb\xbf{}", Nested(Engine::detail::kQuickJsonDepth + 1),
        // Not JSON at all.
        "", "   ", "[1,]", R"({"a":1,})", "[01]", "[1.]", "[-]", "[.5]", "[1e]", "[+1]", "[1e400]",
        "[-1e400]", "{\"a\" 1}", "{a: 1}", "[1 2]", "[1] x", "[1]]", "tru", "nul", "[\"open", "[\"tab\there\"]",
        R"(["\x"])", "// note\n{}", "{\"a\":1}/*x*/", "[\"\\", "{\"a\"", "{\"a\":", "[",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        JsonValue quick;
        EXPECT_FALSE(QuickParseJson(text, quick));
        const Parsed expected = ByNlohmann(text);
        JsonValue doc;
        std::string error;
        ASSERT_EQ(ParseJson(text, doc, error), expected.ok) << error;
        if (expected.ok) {
            EXPECT_TRUE(Testing::SameJson(doc, expected.doc));
        } else {
            EXPECT_NE(expected.error.find(error.substr(error.find(": ") + 2)), std::string::npos)
                << error << "\nagainst\n" << expected.error;
        }
    }
}

// The files the game ships take the quick path and read as they always did.
TEST(QuickJson, EveryShippedFileReadsAsBefore) {
    int quick = 0, files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GA_DEFAULT_ASSETS)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(entry.path().string());
        const Parsed expected = ByNlohmann(text.str());
        ASSERT_TRUE(expected.ok) << expected.error;
        JsonValue doc;
        std::string error;
        ASSERT_TRUE(ParseJson(text.str(), doc, error)) << error;
        EXPECT_TRUE(Testing::SameJson(doc, expected.doc));
        JsonValue byQuick;
        if (QuickParseJson(text.str(), byQuick)) ++quick;
        if (entry.path().filename() == "Game.json") {
            EXPECT_TRUE(QuickParseJson(text.str(), byQuick)) << "the shipped scene goes the slow way";
        }
    }
    EXPECT_GT(files, 20);
    EXPECT_GE(quick, files - 1) << "only the demo scene, with its letters of other scripts, goes the slow way";
}

}  // namespace
