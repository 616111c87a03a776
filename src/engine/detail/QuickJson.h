#pragma once
// A quick path for reading the JSON the game ships and writes. nlohmann's parser goes character
// by character through an input adapter and keeps every character of a token for its error
// messages; on the shipped scene and its templates that is a third of a cold start.
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Engine::detail {

// Reads `text` into `doc` exactly as nlohmann::ordered_json::parse would (the same values of the
// same types in the same order, a repeated key keeping its first place and its last value), when
// the text keeps to plain JSON: ASCII only, no \u escapes, numbers a double holds, nesting at
// most kQuickJsonDepth deep. Returns false at anything else, valid JSON or not, leaving `doc` in
// no particular state: the general parser then reads the text, and reports what is wrong with it.
inline constexpr int kQuickJsonDepth = 128;
bool QuickParseJson(std::string_view text, nlohmann::ordered_json& doc);

}  // namespace Engine::detail
