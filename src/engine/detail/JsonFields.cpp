/*
 * Parses JSON text and copies a document's values into C++ fields described by FieldRef records,
 * checking type and range on the way. Members matches an object's keys to fields and hands each
 * value to Field, which switches on the field's kind and, for structs and lists, comes back to
 * itself one level deeper. A failure goes through Fail, which stores the message with the value's
 * path and returns false; the callers pass that false straight up, so the first error stops the
 * reading. Fields read before the error keep their new values.
 */
#include "engine/detail/JsonFields.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/Transform.h"
#include "engine/detail/QuickJson.h"

namespace Engine::detail {
namespace {

// Leaves a level of nesting however the reading of it ends.
struct Nested {
    // Refers to the reader's own counter, which Field has already raised; the destructor only
    // takes that step back.
    int& depth;
    ~Nested() { --depth; }
};

}  // namespace

bool ParseJson(std::string_view text, JsonValue& doc, std::string& error) {
    // The parser takes a NUL for the end of the text, so "{...}\0garbage" would pass as valid.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = "not valid JSON: a NUL byte at offset " + std::to_string(nul);
        return false;
    }
    // A false here is not yet a verdict: nlohmann reads the text again and either accepts it or
    // supplies the error message.
    if (QuickParseJson(text, doc)) return true;
    // A default string_view has a null data(); the empty literal gives the parser a valid empty
    // range instead, which fails as an ordinary syntax error.
    const char* begin = text.data() ? text.data() : "";
    try {
        doc = JsonValue::parse(begin, begin + text.size());
        return true;
    } catch (const JsonValue::exception& e) {
        // A syntax error, bytes after the document, or a number too large for a double (1e400).
        // nlohmann prefixes its messages with "[json.exception.parse_error.101] ".
        std::string_view why = e.what();
        if (const auto end = why.find("] "); why.starts_with('[') && end != std::string_view::npos)
            why.remove_prefix(end + 2);
        error = "not valid JSON: " + std::string(why);
        return false;
    }
}

// Builds the text from the outermost node inwards: member "items", element 2, member "name" gives
// "items[2].name". An index other than SIZE_MAX marks a list element, and an empty prefix gets no
// leading dot.
std::string JsonPath::ToString() const {
    std::string prefix = parent ? parent->ToString() : std::string();
    if (index != SIZE_MAX) return prefix + "[" + std::to_string(index) + "]";
    if (prefix.empty()) return std::string(name);
    return prefix + "." + std::string(name);
}

bool FieldReader::Fail(const JsonPath& path, std::string_view what) {
    const std::string where = path.ToString();
    error_ = where.empty() ? std::string(what) : where + ": " + std::string(what);
    return false;
}

// Walks the keys of the JSON, not the fields, so a field that the object does not mention keeps
// the value it had. `refuseUnknown` covers this object alone, as nested structs are read with
// false.
bool FieldReader::Members(const JsonValue& object, const std::vector<FieldRef>& fields,
                          const JsonPath& path, bool refuseUnknown) {
    if (!object.is_object()) return Fail(path, "expected an object");
    for (auto it = object.begin(); it != object.end(); ++it) {
        const FieldRef* field = nullptr;
        for (const FieldRef& f : fields)
            if (it.key() == f.name) {
                field = &f;
                break;
            }
        if (!field) {
            if (refuseUnknown) return Fail(path, "unknown field \"" + it.key() + "\"");
            continue;
        }
        // The node lives on the stack and points at its parent, so a path is valid only during the
        // call it is passed to.
        const JsonPath member{&path, field->name};
        if (!Field(it.value(), *field, member)) return false;
    }
    return true;
}

bool FieldReader::Field(const JsonValue& v, const FieldRef& f, const JsonPath& path) {
    switch (f.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) return Fail(path, "expected true or false");
            As<bool>(f) = v.get<bool>();
            return true;
        case FieldKind::Int:
            return Ranged<int32_t>(v, f, path);
        case FieldKind::Int64:
            return Ranged<int64_t>(v, f, path);
        case FieldKind::Enum:
            return Enum(v, f, path);
        case FieldKind::Float:
            return Float(v, As<float>(f), path);
        case FieldKind::Double:
            return Number(v, As<double>(f), path);
        case FieldKind::String:
            if (!v.is_string()) return Fail(path, "expected a string");
            As<std::string>(f) = v.get<std::string>();
            return true;
        case FieldKind::Vec2:
            // The components of a glm vector lie next to each other, so the address of x serves as
            // an array of floats.
            return Floats(v, &As<glm::vec2>(f).x, 2, path);
        case FieldKind::Vec3:
            return Floats(v, &As<glm::vec3>(f).x, 3, path);
        case FieldKind::Vec4:
            return Floats(v, &As<glm::vec4>(f).x, 4, path);
        case FieldKind::Quat:
            return Quat(v, As<glm::quat>(f), path);
        case FieldKind::Ref:
        case FieldKind::Shared:
            return Reference(v, f, path);
        case FieldKind::Struct:
        case FieldKind::List:
            break;
    }
    // A record type may contain lists of itself, so the text decides how deep this goes.
    if (++depth_ > kMaxNesting) {
        // Nested does not exist yet on this way out, so the count is lowered by hand; otherwise
        // each refusal would leave it one too high for the reader's later values.
        --depth_;
        // A path hundreds of levels long is unreadable; the outermost member says where it starts.
        const JsonPath* outer = &path;
        while (outer->parent && outer->parent->parent) outer = outer->parent;
        return Fail(*outer, "values nest deeper than " + std::to_string(kMaxNesting) + " levels");
    }
    Nested nested{depth_};
    if (f.kind == FieldKind::Struct) {
        if (!v.is_object()) return Fail(path, "expected an object");
        FieldCollector members;
        // The visit only gathers references to the struct's members; Members then fills them in
        // place.
        Ops(f).visit(f.ptr, members);
        return Members(v, members.fields, path, false);
    }
    if (!v.is_array()) return Fail(path, "expected an array");
    // The list takes its final length before any element is read, as each is filled where it lies.
    // A failure at index 2 of 5 therefore leaves a resized list with only the first two read.
    Ops(f).resize(f.ptr, v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const JsonPath element{&path, {}, i};
        if (!Field(v[i], Ops(f).element(f.ptr, i), element)) return false;
    }
    return true;
}

// Only null is accepted, and it clears the field.
bool FieldReader::Reference(const JsonValue& v, const FieldRef& f, const JsonPath& path) {
    if (!v.is_null()) return Fail(path, "a reference cannot be read from plain JSON");
    if (f.kind == FieldKind::Ref)
        Ops(f).setRef(f.ptr, nullptr);
    else
        Ops(f).setShared(f.ptr, nullptr);
    return true;
}

// Whole numbers written with a fraction or exponent (3.0, 1e3) count as integers; a value the
// field cannot hold is an error rather than a wrapped number.
template <class I>
bool FieldReader::Integer(const JsonValue& v, I& out, const JsonPath& path) {
    constexpr const char* range = sizeof(I) == 4 ? "a 32-bit integer" : "a 64-bit integer";
    using Limits = std::numeric_limits<I>;
    auto outOfRange = [&] { return Fail(path, v.dump() + " is out of range for " + range); };
    // Must come before the is_number_integer test, which is also true for unsigned values:
    // 18446744073709551615 read as int64_t would turn into -1 and pass for a 64-bit field.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(Limits::max())) return outOfRange();
        out = static_cast<I>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const int64_t s = v.get<int64_t>();
        // For a 64-bit field each int64_t fits, so the check is compiled only for the narrower
        // type.
        if constexpr (sizeof(I) < sizeof(int64_t))
            if (s < Limits::min() || s > Limits::max()) return outOfRange();
        out = static_cast<I>(s);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d != std::trunc(d)) return Fail(path, "expected an integer");
        // -2^(n-1) is exact as a double, 2^(n-1) is the first value past the maximum.
        const double low = static_cast<double>(Limits::min());
        // Tested before the cast, which is undefined for a value that does not fit. For 32 bits,
        // 2147483647.0 passes and 2147483648.0 is refused.
        if (!std::isfinite(d) || d < low || d >= -low) return outOfRange();
        out = static_cast<I>(d);
        return true;
    }
    return Fail(path, "expected an integer");
}

// Read whole before it is stored, so a refused value leaves the field as it was.
template <class I>
bool FieldReader::Ranged(const JsonValue& v, const FieldRef& f, const JsonPath& path) {
    I read = 0;
    if (!Integer(v, read, path)) return false;
    // The field's own limits, narrower than the type's or equal to them, include both ends: with
    // 0..10, 10 passes and 11 is refused.
    if (read < f.range.lowest || read > f.range.highest)
        return Fail(path, std::to_string(read) + " is outside " + std::to_string(f.range.lowest) + ".." +
                              std::to_string(f.range.highest));
    As<I>(f) = read;
    return true;
}

// Takes an enumerator's name or a number. A number is checked only for fitting 32 bits, not for
// belonging to an enumerator.
bool FieldReader::Enum(const JsonValue& v, const FieldRef& f, const JsonPath& path) {
    int32_t number = 0;
    if (v.is_string()) {
        const FieldOps& ops = Ops(f);
        const std::string& name = v.get_ref<const std::string&>();
        if (!ops.enumValue) return Fail(path, "expected an integer; the enumeration has no names");
        if (!ops.enumValue(name, number))
            return Fail(path, std::string(ops.typeName) + " has no enumerator \"" + name + "\"");
    } else if (!v.is_number()) {
        return Fail(path, Ops(f).enumValue ? "expected an enumerator's name or number"
                                           : "expected an integer");
    } else if (!Integer(v, number, path)) {
        return false;
    }
    // The enumeration's type is not known here, so its bytes are copied; it must be four bytes
    // wide. This comes last, so a refused value leaves the field alone.
    std::memcpy(f.ptr, &number, sizeof number);
    return true;
}

bool FieldReader::Number(const JsonValue& v, double& out, const JsonPath& path) {
    if (!v.is_number()) return Fail(path, "expected a number");
    // Integers are converted too, so 7 reads as 7.0; beyond 2^53 they may be rounded.
    const double d = v.get<double>();
    if (!std::isfinite(d)) return Fail(path, v.dump() + " is out of range for a number");
    out = d;
    return true;
}

bool FieldReader::Float(const JsonValue& v, float& out, const JsonPath& path) {
    double d = 0;
    if (!Number(v, d, path)) return false;
    // 1e39 is a finite double but lies past FLT_MAX, about 3.4e38, and is refused before the
    // narrowing cast.
    if (std::fabs(d) > FLT_MAX) return Fail(path, v.dump() + " is out of range for a float");
    out = static_cast<float>(d);
    return true;
}

// All or nothing, so a bad element never leaves half a vector.
bool FieldReader::Floats(const JsonValue& v, float* out, int count, const JsonPath& path) {
    const std::string expected = "expected an array of " + std::to_string(count) + " numbers";
    if (!v.is_array() || v.size() != static_cast<size_t>(count)) return Fail(path, expected);
    // Room for the largest count the callers pass, which is 4.
    float values[4];
    for (int i = 0; i < count; ++i) {
        // A wrong type is reported for the whole vector; a number too large for a float is
        // reported by Float under its element, such as "position[1]".
        if (!v[i].is_number()) return Fail(path, expected);
        const JsonPath element{&path, {}, static_cast<size_t>(i)};
        if (!Float(v[i], values[i], element)) return false;
    }
    std::memcpy(out, values, sizeof(float) * static_cast<size_t>(count));
    return true;
}

// The array's length picks the form: three numbers are Euler degrees, four are a quaternion.
bool FieldReader::Quat(const JsonValue& v, glm::quat& out, const JsonPath& path) {
    float values[4];
    if (v.is_array() && v.size() == 3) {
        if (!Floats(v, values, 3, path)) return false;
        out = EulerToQuat({values[0], values[1], values[2]});
        return true;
    }
    if (v.is_array() && v.size() == 4) {
        if (!Floats(v, values, 4, path)) return false;
        // The constructor takes w first while the JSON has it last: [0, 0, 0, 1] becomes (1, 0, 0,
        // 0), no rotation.
        const glm::quat q(values[3], values[0], values[1], values[2]);
        // Anything else scales and shears what it turns; a hand-written unit quaternion is
        // rarely exact, so a little slack.
        if (std::fabs(glm::length(q) - 1.0f) > 1e-3f)
            return Fail(path, "[x, y, z, w] must be a unit quaternion");
        // Stored as written, without normalising: [0, 0, 0, 1.0005] is within the slack and keeps
        // its length, while [0, 0, 0, 1.01] was refused above.
        out = q;
        return true;
    }
    return Fail(path, "expected [x, y, z, w] or Euler degrees [x, y, z]");
}

}  // namespace Engine::detail
