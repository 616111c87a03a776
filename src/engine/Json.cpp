#include "engine/Json.h"

#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/ConfigAsset.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace Engine::Json {
namespace {

using Value = nlohmann::ordered_json;

enum class ERefs { AsNull, AsNames };

template <class T>
T& As(const FieldRef& f) {
    assert(f.ptr && "a field without storage");
    return *static_cast<T*>(f.ptr);
}

const FieldOps& Ops(const FieldRef& f) {
    assert(f.ptr && f.ops && "Ref, Shared, Struct and List fields come from MakeFieldRef with their ops");
    return *f.ops;
}

// A float widened as-is prints as 0.10000000149011612; going through its shortest decimal form
// gives the double that prints as 0.1 and narrows back to the very same float.
double Widen(float f) {
    if (!std::isfinite(f)) return f;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, f);
    double d = f;
    std::from_chars(text, written.ptr, d);
    return d;
}

Value Floats(const float* values, int count) {
    Value a = Value::array();
    for (int i = 0; i < count; ++i) a.push_back(Widen(values[i]));
    return a;
}

Value ToValue(const FieldRef& f, ERefs refs);

Value MembersToValue(const std::vector<FieldRef>& fields, ERefs refs) {
    Value object = Value::object();
    for (const FieldRef& member : fields) object[member.name] = ToValue(member, refs);
    return object;
}

Value RefToValue(const FieldRef& f) {
    const Object* target = Ops(f).get(f.ptr);
    if (const auto* object = dynamic_cast<const SceneObject*>(target)) return object->Name();
    if (const auto* component = dynamic_cast<const Component*>(target)) return component->Owner().Name();
    return nullptr;
}

Value SharedToValue(const FieldRef& f) {
    const std::shared_ptr<Object> target = Ops(f).getShared(f.ptr);
    if (const auto* asset = dynamic_cast<const ConfigAsset*>(target.get())) return asset->ResourcePath();
    return nullptr;
}

Value ToValue(const FieldRef& f, ERefs refs) {
    switch (f.kind) {
    case FieldKind::Bool: return As<bool>(f);
    case FieldKind::Int: return As<int32_t>(f);
    case FieldKind::Int64: return As<int64_t>(f);
    case FieldKind::Float: return Widen(As<float>(f));
    case FieldKind::Double: return As<double>(f);
    case FieldKind::String: return As<std::string>(f);
    case FieldKind::Vec2: return Floats(&As<glm::vec2>(f).x, 2);
    case FieldKind::Vec3: return Floats(&As<glm::vec3>(f).x, 3);
    case FieldKind::Vec4: return Floats(&As<glm::vec4>(f).x, 4);
    case FieldKind::Quat: {
        const glm::quat& q = As<glm::quat>(f);
        const float xyzw[4] = {q.x, q.y, q.z, q.w};
        return Floats(xyzw, 4);
    }
    case FieldKind::Enum: {
        int32_t number;
        std::memcpy(&number, f.ptr, sizeof number);
        return number;
    }
    case FieldKind::Ref: return refs == ERefs::AsNames ? RefToValue(f) : Value(nullptr);
    case FieldKind::Shared: return refs == ERefs::AsNames ? SharedToValue(f) : Value(nullptr);
    case FieldKind::Struct: {
        FieldCollector members;
        Ops(f).visit(f.ptr, members);
        return MembersToValue(members.fields, refs);
    }
    case FieldKind::List: {
        Value array = Value::array();
        const size_t count = Ops(f).size(f.ptr);
        for (size_t i = 0; i < count; ++i) array.push_back(ToValue(Ops(f).element(f.ptr, i), refs));
        return array;
    }
    }
    return nullptr;
}

std::string Dump(const Value& v) {
    // Invalid UTF-8 in a string becomes U+FFFD rather than an exception.
    return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

class Reader {
public:
    std::string error;

    bool Members(const Value& object, const std::vector<FieldRef>& fields, const std::string& path) {
        for (const FieldRef& f : fields) {
            const auto it = object.find(f.name);
            if (it == object.end()) continue;
            if (!Field(*it, f, path.empty() ? std::string(f.name) : path + "." + f.name)) return false;
        }
        return true;
    }

    bool Field(const Value& v, const FieldRef& f, const std::string& path) {
        switch (f.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) return Fail(path, "expected true or false");
            As<bool>(f) = v.get<bool>();
            return true;
        case FieldKind::Int: return Integer(v, As<int32_t>(f), path);
        case FieldKind::Int64: return Integer(v, As<int64_t>(f), path);
        case FieldKind::Enum: {
            int32_t number = 0;
            if (!Integer(v, number, path)) return false;
            std::memcpy(f.ptr, &number, sizeof number);
            return true;
        }
        case FieldKind::Float: return Float(v, As<float>(f), path);
        case FieldKind::Double: return Number(v, As<double>(f), path);
        case FieldKind::String:
            if (!v.is_string()) return Fail(path, "expected a string");
            As<std::string>(f) = v.get<std::string>();
            return true;
        case FieldKind::Vec2: return Floats(v, &As<glm::vec2>(f).x, 2, path);
        case FieldKind::Vec3: return Floats(v, &As<glm::vec3>(f).x, 3, path);
        case FieldKind::Vec4: return Floats(v, &As<glm::vec4>(f).x, 4, path);
        case FieldKind::Quat: return Quat(v, As<glm::quat>(f), path);
        case FieldKind::Ref:
        case FieldKind::Shared:
            if (!v.is_null()) return Fail(path, "a reference cannot be read from plain JSON");
            if (f.kind == FieldKind::Ref) Ops(f).setRef(f.ptr, nullptr);
            else Ops(f).setShared(f.ptr, nullptr);
            return true;
        case FieldKind::Struct: {
            if (!v.is_object()) return Fail(path, "expected an object");
            FieldCollector members;
            Ops(f).visit(f.ptr, members);
            return Members(v, members.fields, path);
        }
        case FieldKind::List: {
            if (!v.is_array()) return Fail(path, "expected an array");
            Ops(f).resize(f.ptr, v.size());
            for (size_t i = 0; i < v.size(); ++i)
                if (!Field(v[i], Ops(f).element(f.ptr, i), path + "[" + std::to_string(i) + "]"))
                    return false;
            return true;
        }
        }
        return Fail(path, "unsupported field kind");
    }

private:
    bool Fail(const std::string& path, std::string_view what) {
        error = path.empty() ? std::string(what) : path + ": " + std::string(what);
        return false;
    }

    // Whole numbers written with a fraction or exponent (3.0, 1e3) count as integers; a value
    // the field cannot hold is an error rather than a wrapped number.
    template <class I>
    bool Integer(const Value& v, I& out, const std::string& path) {
        constexpr const char* range = sizeof(I) == 4 ? "a 32-bit integer" : "a 64-bit integer";
        using Limits = std::numeric_limits<I>;
        auto outOfRange = [&] { return Fail(path, v.dump() + " is out of range for " + range); };
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(Limits::max())) return outOfRange();
            out = static_cast<I>(u);
            return true;
        }
        if (v.is_number_integer()) {
            const int64_t s = v.get<int64_t>();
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
            if (!std::isfinite(d) || d < low || d >= -low) return outOfRange();
            out = static_cast<I>(d);
            return true;
        }
        return Fail(path, "expected an integer");
    }

    bool Number(const Value& v, double& out, const std::string& path) {
        if (!v.is_number()) return Fail(path, "expected a number");
        const double d = v.get<double>();
        if (!std::isfinite(d)) return Fail(path, v.dump() + " is out of range for a number");
        out = d;
        return true;
    }

    bool Float(const Value& v, float& out, const std::string& path) {
        double d = 0;
        if (!Number(v, d, path)) return false;
        if (std::fabs(d) > FLT_MAX) return Fail(path, v.dump() + " is out of range for a float");
        out = static_cast<float>(d);
        return true;
    }

    // All or nothing, so a bad element never leaves half a vector.
    bool Floats(const Value& v, float* out, int count, const std::string& path) {
        const std::string expected = "expected an array of " + std::to_string(count) + " numbers";
        if (!v.is_array() || v.size() != static_cast<size_t>(count)) return Fail(path, expected);
        float values[4];
        for (int i = 0; i < count; ++i) {
            if (!v[i].is_number()) return Fail(path, expected);
            if (!Float(v[i], values[i], path + "[" + std::to_string(i) + "]")) return false;
        }
        std::memcpy(out, values, sizeof(float) * static_cast<size_t>(count));
        return true;
    }

    bool Quat(const Value& v, glm::quat& out, const std::string& path) {
        float values[4];
        if (v.is_array() && v.size() == 3) {
            if (!Floats(v, values, 3, path)) return false;
            out = EulerToQuat({values[0], values[1], values[2]});
            return true;
        }
        if (v.is_array() && v.size() == 4) {
            if (!Floats(v, values, 4, path)) return false;
            out = glm::quat(values[3], values[0], values[1], values[2]);
            return true;
        }
        return Fail(path, "expected [x, y, z, w] or Euler degrees [x, y, z]");
    }
};

bool Parse(std::string_view text, Value& doc, ReadResult& result) {
    const char* begin = text.data() ? text.data() : "";
    try {
        doc = Value::parse(begin, begin + text.size());
        return true;
    } catch (const Value::exception& e) {
        // A syntax error, or a number too large for a double (1e400). nlohmann prefixes its
        // messages with "[json.exception.parse_error.101] ".
        std::string_view why = e.what();
        if (const auto end = why.find("] "); why.starts_with('[') && end != std::string_view::npos)
            why.remove_prefix(end + 2);
        result = {false, "not valid JSON: " + std::string(why)};
        return false;
    }
}

}  // namespace

std::string Write(const std::vector<FieldRef>& fields) {
    try {
        return Dump(MembersToValue(fields, ERefs::AsNull));
    } catch (const std::exception& e) {
        Log::Error("Cannot write a record as JSON: {}", e.what());
    } catch (...) {
        Log::Error("Cannot write a record as JSON");
    }
    return {};
}

ReadResult Read(std::string_view text, const std::vector<FieldRef>& fields) {
    ReadResult result;
    try {
        Value doc;
        if (!Parse(text, doc, result)) return result;
        if (!doc.is_object()) return {false, "expected a JSON object, found " + std::string(doc.type_name())};
        Reader reader;
        if (!reader.Members(doc, fields, {})) result = {false, std::move(reader.error)};
    } catch (const std::exception& e) {
        result = {false, e.what()};
    } catch (...) {
        result = {false, "unexpected error while reading"};
    }
    return result;
}

std::string FieldToJson(const FieldRef& field) {
    try {
        return Dump(ToValue(field, ERefs::AsNames));
    } catch (const std::exception& e) {
        Log::Error("Cannot write field {} as JSON: {}", field.name, e.what());
    } catch (...) {
        Log::Error("Cannot write field {} as JSON", field.name);
    }
    return "null";
}

ReadResult FieldFromJson(std::string_view jsonText, const FieldRef& field) {
    ReadResult result;
    try {
        Value doc;
        if (!Parse(jsonText, doc, result)) {
            if (*field.name) result.error = field.name + (": " + result.error);
            return result;
        }
        Reader reader;
        if (!reader.Field(doc, field, field.name)) result = {false, std::move(reader.error)};
    } catch (const std::exception& e) {
        result = {false, e.what()};
    } catch (...) {
        result = {false, "unexpected error while reading"};
    }
    return result;
}

}  // namespace Engine::Json
