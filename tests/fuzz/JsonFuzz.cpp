// Any bytes through the quick JSON path: whatever it takes, nlohmann's parser must take too and
// make the same document of, value for value and type for type.
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "engine/detail/QuickJson.h"
#include "support/SameJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = Fuzz::Text(data, size);
    nlohmann::ordered_json quick;
    if (!Engine::detail::QuickParseJson(text, quick)) return 0;
    nlohmann::ordered_json general;
    try {
        general = nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::exception&) {
        Fuzz::Violated("the quick JSON path took a text the general parser refuses");
    }
    if (!Testing::SameJson(quick, general)) Fuzz::Violated("the quick JSON path made another document");
    return 0;
}
