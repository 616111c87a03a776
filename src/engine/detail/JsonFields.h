#pragma once
// The one reader of serialized fields from JSON. Plain records (Engine::Json) use it as it is;
// scene, template and asset files add their references on top (SceneFiles). Engine-internal:
// this header brings in nlohmann/json.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Fields.h"

namespace Engine::detail {

// The storage behind a field, and the type operations of the kinds that carry them; shared by
// the reader and the writer of JSON fields.
template <class T>
T& As(const FieldRef& f) {
    assert(f.ptr && "a field without storage");
    return *static_cast<T*>(f.ptr);
}
inline const FieldOps& Ops(const FieldRef& f) {
    assert(f.ptr && f.ops && "Enum, Ref, Shared, Struct and List fields come from MakeFieldRef with their ops");
    return *f.ops;
}

using JsonValue = nlohmann::ordered_json;

// The deepest nesting taken from outside input: objects inside objects, values inside values,
// files loading files. Deeper input is refused with an error instead of being recursed into
// until the stack runs out.
constexpr int kMaxNesting = 256;

// Parses one whole document. A syntax error, a NUL byte anywhere, or anything but white space
// after the document makes it invalid; `error` then starts with "not valid JSON: ".
bool ParseJson(std::string_view text, JsonValue& doc, std::string& error);

// Where a value sits ("offer.itemID", "Canvas/Play [Text].color[2]"), spelled out only when an
// error needs it, so reading builds no strings.
struct JsonPath {
    const JsonPath* parent = nullptr;
    std::string_view name;    // a member name, or at the root the whole prefix
    size_t index = SIZE_MAX;  // an array element of the parent
    std::string ToString() const;
};

// Reads values into fields. Stops at the first error, which Error() then describes; what was
// read before it keeps its new value, every field still holds a valid value.
//
// The agreed forms: an integer field takes a whole number however written (3, 3.0, 1e3) and
// refuses 3.5 and anything it cannot hold; a float refuses what exceeds its range; an enum takes
// its number or an enumerator's name; a quaternion takes Euler degrees [x, y, z] (applied Z, X,
// then Y) or a unit quaternion [x, y, z, w]; vectors are all or nothing.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // The members of `object` that `fields` declare, in the text's order. A member the fields
    // lack is skipped, or with `refuseUnknown` an error.
    bool Members(const JsonValue& object, const std::vector<FieldRef>& fields, const JsonPath& path,
                 bool refuseUnknown);
    bool Field(const JsonValue& value, const FieldRef& field, const JsonPath& path);
    const std::string& Error() const { return error_; }

protected:
    // Ref and Shared values. Plain JSON carries no references: only null, which empties the field.
    virtual bool Reference(const JsonValue& value, const FieldRef& field, const JsonPath& path);
    bool Fail(const JsonPath& path, std::string_view what);

private:
    template <class I>
    bool Integer(const JsonValue& v, I& out, const JsonPath& path);
    template <class I>
    bool Ranged(const JsonValue& v, const FieldRef& f, const JsonPath& path);  // Integer within f.range
    bool Enum(const JsonValue& v, const FieldRef& field, const JsonPath& path);
    bool Number(const JsonValue& v, double& out, const JsonPath& path);
    bool Float(const JsonValue& v, float& out, const JsonPath& path);
    bool Floats(const JsonValue& v, float* out, int count, const JsonPath& path);
    bool Quat(const JsonValue& v, glm::quat& out, const JsonPath& path);

    std::string error_;
    int depth_ = 0;
};

}  // namespace Engine::detail
