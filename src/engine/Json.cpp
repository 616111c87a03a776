/*
 * Turns records, described as lists of FieldRef, into JSON text and back. Write and Read each try
 * a fast path first, WritePlain and PlainReader, which work on the text directly and give up on
 * whatever they do not cover; the general path then starts again through a JSON document. The two
 * fast paths must agree with each other and with the general writer on the exact text. FieldToJson
 * and FieldFromJson handle one field and always go through a document. Exceptions stop at these
 * four functions and become a log line or an error result.
 */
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

// Expects `count` floats in a row: the vector cases pass the address of x and rely on glm keeping
// the components next to each other.
Value Floats(const float* values, int count) {
    Value a = Value::array();
    for (int i = 0; i < count; ++i) a.push_back(Widen(values[i]));
    return a;
}

// Declared ahead because ToValue and MembersToValue call each other for nested records.
Value ToValue(const FieldRef& f, EForm form);

Value MembersToValue(const std::vector<FieldRef>& fields, EForm form) {
    Value object = Value::object();
    for (const FieldRef& member : fields) object[member.name] = ToValue(member, form);
    return object;
}

// A component goes by the name of the object that owns it. A null reference fails both casts and
// comes out as JSON null.
Value RefToValue(const FieldRef& f) {
    const Object* target = Ops(f).get(f.ptr);
    if (const auto* object = dynamic_cast<const SceneObject*>(target)) return object->Name();
    if (const auto* component = dynamic_cast<const Component*>(target))
        return component->Owner().Name();
    return nullptr;
}

// Only a ConfigAsset has a path to show; null and other shared objects give JSON null.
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
            // The order x, y, z, w is spelled out because glm's own layout of a quaternion depends
            // on how it is configured, so the address of x would not do here as it does for
            // vectors.
            const glm::quat& q = As<glm::quat>(f);
            const float xyzw[4] = {q.x, q.y, q.z, q.w};
            return Floats(xyzw, 4);
        }
        case FieldKind::Enum: {
            int32_t number;
            // The enum's own type is not known here, so its bytes are copied instead of being read
            // through an int32_t pointer. The field has to hold four bytes.
            std::memcpy(&number, f.ptr, sizeof number);
            // A number without a name falls through and is written as a number, in a dump too.
            if (form == EForm::Dump && Ops(f).enumName)
                if (const char* name = Ops(f).enumName(number)) return name;
            return number;
        }
        case FieldKind::Ref:
            // The null keeps the member's place in the stored text; PlainReader expects it there
            // and clears the reference on reading.
            return form == EForm::Dump ? RefToValue(f) : Value(nullptr);
        case FieldKind::Shared:
            return form == EForm::Dump ? SharedToValue(f) : Value(nullptr);
        case FieldKind::Struct: {
            // The nested record lists its own members, which then take the same way as those of a
            // top-level record, in the same form.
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

// An indent of -1 gives compact text without spaces, the shape that WritePlain also makes and
// PlainReader requires.
std::string Dump(const Value& v) {
    // Invalid UTF-8 in a string becomes U+FFFD rather than an exception.
    return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

// Such a name can be written and compared byte for byte. An empty one is left to the general path.
bool PlainName(std::string_view name) { return !name.empty() && IsPlainText(name); }

// A saved record is most often flags, whole numbers and records of those (the player's money and
// offer at every round's end): such a record is written straight into text, the same text the
// general writer makes, which builds a document first. False, with `out` unusable, for anything
// else (text, fractions, lists, a name twice or a name that needs escaping).
bool WritePlain(const std::vector<FieldRef>& fields, std::string& out, int depth = 0) {
    // Depth counts from 0, so 33 nested records pass and a 34th sends the whole record to the
    // general writer. PlainReader::Record keeps the same limit.
    if (depth > 32) return false;
    out += '{';
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldRef& f = fields[i];
        const std::string_view name = f.name;
        if (!PlainName(name)) return false;
        for (size_t j = 0; j < i; ++j)
            if (name == fields[j].name) return false;  // the general writer keeps the first place, the last value
        if (i > 0) out += ',';
        out += '"';
        out += name;
        out += "\":";
        // The longest value, -9223372036854775808, takes 20 characters, so to_chars always has
        // room and its error needs no check.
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

// The reading side of WritePlain: a record in exactly the text WritePlain makes for it (its
// members in order, no spaces, integers without fraction or exponent, within their ranges) is
// read without building a document. Nothing is stored unless the whole text is such a record;
// for any other text, false, and the general reader decides (and words any error).
class PlainReader {
public:
    explicit PlainReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    // Works in two passes: Record checks the text and only stages the numbers, then they are
    // stored in the order read. Anything after the closing brace, even a newline, turns the text
    // down.
    bool Read(const std::vector<FieldRef>& fields) {
        if (!Record(fields, 0) || at_ != end_) return false;
        for (size_t i = 0; i < staged_; ++i) Store(values_[i]);
        return true;
    }

private:
    // One number serves each kind: a bool is 0 or 1, and for a null reference it stays 0 and Store
    // ignores it.
    struct Staged {
        FieldRef field;  // a copy: a nested record's member list goes when its text is read
        int64_t number;
    };
    // Counts the values of all nested records together, while a Struct itself takes no place. A
    // record with a 33rd value goes to the general reader.
    static constexpr size_t kMostValues = 32;

    // On a mismatch at_ stays put, which lets Record try "true" and then "false" at the same spot.
    // The length is compared first because the text need not end in a null character.
    bool Take(std::string_view expected) {
        if (static_cast<size_t>(end_ - at_) < expected.size() || std::memcmp(at_, expected.data(), expected.size()) != 0)
            return false;
        at_ += expected.size();
        return true;
    }

    bool Stage(const FieldRef& field, int64_t number) {
        if (staged_ == kMostValues) return false;
        values_[staged_++] = {field, number};
        return true;
    }

    // JSON's form of an integer: no leading zeros, no fraction, no exponent.
    bool Integer(int64_t& value) {
        const char* first = at_;
        if (at_ != end_ && *at_ == '-') ++at_;
        // Turns down a lone minus sign and leading zeros: "0" and "-5" pass, "-" and "05" do not.
        if (at_ == end_ || *at_ < '0' || *at_ > '9' || (*at_ == '0' && at_ + 1 != end_ && at_[1] >= '0' && at_[1] <= '9'))
            return false;
        // Parses again from `first` so that the minus sign counts. A number too large for 64 bits
        // is an error here and goes to the general reader.
        const auto [next, error] = std::from_chars(first, end_, value);
        if (error != std::errc()) return false;
        at_ = next;
        // from_chars stops at the first character that is no digit, so 12.5 would pass as 12 and
        // 1e3 as 1 without this look at what follows.
        return at_ == end_ || (*at_ != '.' && *at_ != 'e' && *at_ != 'E');
    }

    bool Record(const std::vector<FieldRef>& fields, int depth) {
        if (depth > 32 || !Take("{")) return false;
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldRef& f = fields[i];
            if (!PlainName(f.name)) return false;
            // WritePlain refuses a doubled name too, since the general writer makes one member out
            // of the two.
            for (size_t j = 0; j < i; ++j)
                if (std::strcmp(f.name, fields[j].name) == 0) return false;
            if ((i > 0 && !Take(",")) || !Take("\"") || !Take(f.name) || !Take("\":")) return false;
            int64_t number = 0;
            switch (f.kind) {
                case FieldKind::Bool:
                    if (Take("true")) number = 1;
                    else if (!Take("false")) return false;
                    break;
                case FieldKind::Int:
                case FieldKind::Int64:
                case FieldKind::Enum:
                    if (!Integer(number)) return false;
                    // Store narrows Int and Enum to 32 bits, so 2147483648 must be turned away
                    // here, while an Int64 may hold it.
                    if (f.kind != FieldKind::Int64 && (number < INT32_MIN || number > INT32_MAX)) return false;
                    // A number outside the field's own range is not settled here: the general
                    // reader decides what becomes of it.
                    if (f.kind != FieldKind::Enum && (number < f.range.lowest || number > f.range.highest)) return false;
                    break;
                case FieldKind::Ref:
                case FieldKind::Shared:
                    if (!Take("null")) return false;
                    break;
                case FieldKind::Struct: {
                    FieldCollector members;
                    Ops(f).visit(f.ptr, members);
                    if (!Record(members.fields, depth + 1)) return false;
                    // The nested record has already staged its values, so the Struct skips Stage.
                    continue;
                }
                default:
                    return false;
            }
            if (!Stage(f, number)) return false;
        }
        return Take("}");
    }

    // Runs only after the whole text has matched, so the narrowing casts lose nothing. The default
    // case is not reached, because Record stages no other kind.
    static void Store(const Staged& value) {
        const FieldRef& f = value.field;
        switch (f.kind) {
            case FieldKind::Bool:
                As<bool>(f) = value.number != 0;
                break;
            case FieldKind::Int:
                As<int32_t>(f) = static_cast<int32_t>(value.number);
                break;
            case FieldKind::Int64:
                As<int64_t>(f) = value.number;
                break;
            case FieldKind::Enum: {
                const auto number = static_cast<int32_t>(value.number);
                std::memcpy(f.ptr, &number, sizeof number);
                break;
            }
            case FieldKind::Ref:
                Ops(f).setRef(f.ptr, nullptr);
                break;
            case FieldKind::Shared:
                Ops(f).setShared(f.ptr, nullptr);
                break;
            default:
                break;
        }
    }

    // Both point into the caller's text, which has to outlive the reader.
    const char* at_;
    const char* end_;
    Staged values_[kMostValues];
    size_t staged_ = 0;
};

}  // namespace

// True for text that can stand between JSON quotes unchanged. Bytes from 0x80 up are refused
// although JSON allows them, because only the general writer replaces invalid UTF-8. Empty text
// passes, hence the extra check in PlainName.
bool IsPlainText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80;
    });
}

// An empty string means failure and cannot be mistaken for a record, since even one without fields
// gives "{}".
std::string Write(const std::vector<FieldRef>& fields) {
    try {
        // A failed attempt leaves part of a record in `plain`; that text is dropped and the
        // document is built from the start.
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
        // When this returns false no field has been changed, so the general reader starts from the
        // record as the caller passed it.
        if (PlainReader(text).Read(fields)) return result;
        Value doc;
        if (!detail::ParseJson(text, doc, result.error)) return {false, std::move(result.error)};
        // A list or a bare number is valid JSON but has no members to match against the fields.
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

// Gives the dump form, with names for references and enumerators, so its text can differ from what
// Write stores for the same field. On failure "null" keeps the result valid JSON.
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
            // The parser does not know which field the text was for, so the name goes in front of
            // its message. An empty name adds nothing; a null one is not allowed, as it is
            // dereferenced here.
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
