#pragma once
// Plain records to and from JSON through their VisitFields. Members are written in declaration
// order with the field names as keys, compact (no spaces), which stored formats rely on.
#include <string>
#include <string_view>

#include "engine/Fields.h"

namespace Engine::Json {

struct ReadResult {
    bool ok = true;
    std::string error;  // where and what, e.g. "offer.itemID: expected an integer"
};


std::string Write(const std::vector<FieldRef>& fields);
ReadResult Read(std::string_view text, const std::vector<FieldRef>& fields);

template <class T>
std::string ToJson(T& record) {
    FieldCollector c;
    record.VisitFields(c);
    return Write(c.fields);
}
// Members absent from the text keep their values; members of the wrong type are errors.
template <class T>
ReadResult FromJson(std::string_view text, T& record) {
    FieldCollector c;
    record.VisitFields(c);
    return Read(text, c.fields);
}

}  // namespace Engine::Json
