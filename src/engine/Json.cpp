#include "engine/Json.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/Chars.h"
#include "engine/ConfigAsset.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/detail/JsonFields.h"

namespace Engine::Json {
namespace {

using detail::As;
using detail::Ops;

using Value = detail::JsonValue;

// Stored records keep the plain forms, so that what is stored never depends on a table of
// names; dumps are for people, who read references and enumerators by name.
enum class EForm { Stored, Dump };

// A float widened as-is prints as 0.10000000149011612; going through its shortest decimal form
// gives the double that prints as 0.1 and narrows back to the very same float.
double Widen(float f) { return std::isfinite(f) ? ShortestDecimal(f) : f; }

Value Floats(const float* values, int count) {
    Value a = Value::array();
    for (int i = 0; i < count; ++i) a.push_back(Widen(values[i]));
    return a;
}

Value ToValue(const FieldRef& f, EForm form);

Value MembersToValue(const std::vector<FieldRef>& fields, EForm form) {
    Value object = Value::object();
    for (const FieldRef& member : fields) object[member.name] = ToValue(member, form);
    return object;
}

Value RefToValue(const FieldRef& f) {
    const Object* target = Ops(f).get(f.ptr);
    if (const auto* object = dynamic_cast<const SceneObject*>(target)) return object->Name();
    if (const auto* component = dynamic_cast<const Component*>(target))
        return component->Owner().Name();
    return nullptr;
}

Value SharedToValue(const FieldRef& f) {
    const std::shared_ptr<Object> target = Ops(f).getShared(f.ptr);
    if (const auto* asset = dynamic_cast<const ConfigAsset*>(target.get()))
        return asset->ResourcePath();
    return nullptr;
}

Value ToValue(const FieldRef& f, EForm form) {
    switch (f.kind) {
        case FieldKind::Bool:
            return As<bool>(f);
        case FieldKind::Int:
            return As<int32_t>(f);
        case FieldKind::Int64:
            return As<int64_t>(f);
        case FieldKind::Float:
            return Widen(As<float>(f));
        case FieldKind::Double:
            return As<double>(f);
        case FieldKind::String:
            return As<std::string>(f);
        case FieldKind::Vec2:
            return Floats(&As<glm::vec2>(f).x, 2);
        case FieldKind::Vec3:
            return Floats(&As<glm::vec3>(f).x, 3);
        case FieldKind::Vec4:
            return Floats(&As<glm::vec4>(f).x, 4);
        case FieldKind::Quat: {
            const glm::quat& q = As<glm::quat>(f);
            const float xyzw[4] = {q.x, q.y, q.z, q.w};
            return Floats(xyzw, 4);
        }
        case FieldKind::Enum: {
            int32_t number;
            std::memcpy(&number, f.ptr, sizeof number);
            if (form == EForm::Dump && Ops(f).enumName)
                if (const char* name = Ops(f).enumName(number)) return name;
            return number;
        }
        case FieldKind::Ref:
            return form == EForm::Dump ? RefToValue(f) : Value(nullptr);
        case FieldKind::Shared:
            return form == EForm::Dump ? SharedToValue(f) : Value(nullptr);
        case FieldKind::Struct: {
            FieldCollector members;
            Ops(f).visit(f.ptr, members);
            return MembersToValue(members.fields, form);
        }
        case FieldKind::List: {
            Value array = Value::array();
            const size_t count = Ops(f).size(f.ptr);
            for (size_t i = 0; i < count; ++i)
                array.push_back(ToValue(Ops(f).element(f.ptr, i), form));
            return array;
        }
    }
    return nullptr;
}

std::string Dump(const Value& v) {
    // Invalid UTF-8 in a string becomes U+FFFD rather than an exception.
    return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

// A saved record is most often flags, whole numbers and records of those (the player's money and
// offer at every round's end): such a record is written straight into text, the same text the
// general writer makes, which builds a document first. False, with `out` unusable, for anything
// else (text, fractions, lists, a name twice or a name that needs escaping).
bool WritePlain(const std::vector<FieldRef>& fields, std::string& out, int depth = 0) {
    if (depth > 32) return false;
    out += '{';
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldRef& f = fields[i];
        const std::string_view name = f.name;
        if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
                return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80;
            }))
            return false;
        for (size_t j = 0; j < i; ++j)
            if (name == fields[j].name) return false;  // the general writer keeps the first place, the last value
        if (i > 0) out += ',';
        out += '"';
        out += name;
        out += "\":";
        char number[24];
        const auto Append = [&](auto value) {
            const auto end = std::to_chars(number, number + sizeof number, value).ptr;
            out.append(number, end);
        };
        switch (f.kind) {
            case FieldKind::Bool:
                out += As<bool>(f) ? "true" : "false";
                break;
            case FieldKind::Int:
                Append(As<int32_t>(f));
                break;
            case FieldKind::Int64:
                Append(As<int64_t>(f));
                break;
            case FieldKind::Enum: {
                int32_t value;
                std::memcpy(&value, f.ptr, sizeof value);
                Append(value);
                break;
            }
            case FieldKind::Ref:
            case FieldKind::Shared:
                out += "null";
                break;
            case FieldKind::Struct: {
                FieldCollector members;
                Ops(f).visit(f.ptr, members);
                if (!WritePlain(members.fields, out, depth + 1)) return false;
                break;
            }
            default:
                return false;
        }
    }
    out += '}';
    return true;
}

}  // namespace

std::string Write(const std::vector<FieldRef>& fields) {
    try {
        if (std::string plain; WritePlain(fields, plain)) return plain;
        return Dump(MembersToValue(fields, EForm::Stored));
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
        if (!detail::ParseJson(text, doc, result.error)) return {false, std::move(result.error)};
        if (!doc.is_object())
            return {false, "expected a JSON object, found " + std::string(doc.type_name())};
        detail::FieldReader reader;
        if (!reader.Members(doc, fields, {}, false)) result = {false, reader.Error()};
    } catch (const std::exception& e) {
        result = {false, e.what()};
    } catch (...) {
        result = {false, "unexpected error while reading"};
    }
    return result;
}

std::string FieldToJson(const FieldRef& field) {
    try {
        return Dump(ToValue(field, EForm::Dump));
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
        if (!detail::ParseJson(jsonText, doc, result.error)) {
            if (*field.name) result.error = field.name + (": " + result.error);
            return {false, std::move(result.error)};
        }
        detail::FieldReader reader;
        if (!reader.Field(doc, field, {nullptr, field.name})) result = {false, reader.Error()};
    } catch (const std::exception& e) {
        result = {false, e.what()};
    } catch (...) {
        result = {false, "unexpected error while reading"};
    }
    return result;
}

}  // namespace Engine::Json
