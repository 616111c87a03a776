#pragma once
// Plain records to and from JSON through their VisitFields. Members are written in declaration
// order with the field names as keys, compact (no spaces), which stored formats rely on.
//
// Forms: numbers and strings as themselves, enums as their number (read also by an enumerator's
// name), vectors as arrays of floats, quaternions as [x, y, z, w] (read also as Euler degrees
// [x, y, z]), records as nested objects, lists as arrays. Ref and Shared fields are written as
// null by Write; Read accepts only null for them (which empties the field). JSON has no NaN or
// infinity: such values are written as null and do not read back. Reading follows the rules of
// the one field reader that scene files use too (detail/JsonFields.h): a text with anything but
// white space after its document, or with a NUL byte, is not valid JSON.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Fields.h"

namespace Engine::Json {

struct ReadResult {
    bool ok = true;
    std::string error;  // where and what, e.g. "offer.itemID: expected an integer"
};

std::string Write(const std::vector<FieldRef>& fields);
// Whether JSON holds `text` as it is, between its quotes: no quote, backslash, control character
// or byte past ASCII (which the writers would check as UTF-8).
bool IsPlainText(std::string_view text);
// Stops at the first error. Members read before it keep their new values, the rest keep their
// old ones; a list that failed half-way has its new length. Every field still holds a valid value.
ReadResult Read(std::string_view text, const std::vector<FieldRef>& fields);

// One field's value as compact JSON, for dumps: an enum as its enumerator's name (its number when
// nameless), a Ref as its target object's name, a Shared configuration asset as its resource
// path, null when empty (or a shared record without a path).
std::string FieldToJson(const FieldRef& field);
// One field's value from JSON text; plain kinds only (a Ref or Shared accepts only null).
ReadResult FieldFromJson(std::string_view jsonText, const FieldRef& field);

template <class T>
std::string ToJson(T& record) {
    FieldCollector c;
    record.VisitFields(c);
    return Write(c.fields);
}
// Members absent from the text keep their values; members of the wrong type are errors; members
// the record does not have are ignored.
template <class T>
ReadResult FromJson(std::string_view text, T& record) {
    FieldCollector c;
    record.VisitFields(c);
    return Read(text, c.fields);
}

}  // namespace Engine::Json
