#pragma once
// One visitor function per class declares its serialized fields:
//
//     void VisitFields(Engine::FieldVisitor& v) override {
//         v.Inherit<GameSystem>(*this);   // base class fields first
//         v("_itemsCount", _itemsCount);
//         v("screen", screen, Engine::FieldFlags::Private);
//     }
//
// The same declaration serves scene loading, template copies (internal references remapped),
// by-name access (dump, tests) and injection, so a field is never listed twice.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/EnumNames.h"
#include "engine/Handle.h"
#include "engine/detail/RememberedCast.h"

namespace Engine {

class SceneObject;
class Component;
class FieldVisitor;

enum class FieldKind : uint8_t {
    Bool, Int, Int64, Float, Double, String, Vec2, Vec3, Vec4, Quat,
    Enum,    // a 32-bit enum, stored as its number, named through its EnumNames table
    Ref,     // Ref<T>: a scene object or a component
    Shared,  // std::shared_ptr<T>: a configuration asset or a shared record
    Struct,  // a plain record with its own VisitFields
    List,    // std::vector of any of the above
};

namespace FieldFlags {
constexpr uint32_t None = 0;
constexpr uint32_t Private = 1;  // private member: a subclass's injection does not see it
}  // namespace FieldFlags

struct FieldRef;

// The whole numbers an integer field takes from outside data (scene, template, asset and record
// files), where the type alone allows values the component could not live with; a value outside
// is refused naming the field, as one the type cannot hold is.
struct FieldRange {
    int64_t lowest = INT64_MIN, highest = INT64_MAX;
};

// Type-specific operations behind a field; one static instance per field type.
struct FieldOps {
    const char* typeName = "";  // for an Enum with names, the enumeration's name ("EFill")
    // Enum; both nullptr for an enumeration without names
    const char* (*enumName)(int32_t value) = nullptr;  // nullptr for a value without a name
    bool (*enumValue)(std::string_view name, int32_t& value) = nullptr;  // false: no such name
    // Ref and Shared
    bool (*accepts)(const Object* candidate) = nullptr;
    Object* (*get)(const void* field) = nullptr;
    void (*setRef)(void* field, Object* target) = nullptr;  // Ref: target must be accepted
    void (*setShared)(void* field, const std::shared_ptr<Object>& target) = nullptr;
    std::shared_ptr<Object> (*getShared)(const void* field) = nullptr;
    bool refersToSceneObject = false;  // Ref<SceneObject> rather than Ref<SomeComponent>
    // Ref: the handle as it is stored, and one stored as it is (copies of trees point their
    // references at the copies' handles, which are of the same classes, so nothing is cast)
    HandleTable::Id (*refId)(const void* field) = nullptr;
    void (*setRefId)(void* field, HandleTable::Id id) = nullptr;
    // Shared: one field's value into another field of the same type
    void (*assign)(void* to, const void* from) = nullptr;
    // Struct (recordSize: sizeof the record, by which copies tell its members from other memory)
    void (*visit)(void* field, FieldVisitor& visitor) = nullptr;
    size_t recordSize = 0;
    // List
    size_t (*size)(const void* field) = nullptr;
    void (*resize)(void* field, size_t count) = nullptr;
    FieldRef (*element)(void* field, size_t index) = nullptr;
};

struct FieldRef {
    const char* name = "";
    FieldKind kind = FieldKind::Int;
    void* ptr = nullptr;
    const FieldOps* ops = nullptr;  // set for Enum, Ref, Shared, Struct and List
    uint32_t flags = 0;
    bool inherited = false;  // declared on a base class of the visited object
    FieldRange range;        // Int and Int64
    bool IsPrivateOfBase() const { return inherited && (flags & FieldFlags::Private); }
};

template <class T>
FieldRef MakeFieldRef(const char* name, T& value, uint32_t flags);

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    template <class T>
    void operator()(const char* name, T& value, uint32_t flags = FieldFlags::None) {
        FieldRef ref = MakeFieldRef(name, value, flags);
        ref.inherited = baseDepth_ > 0;
        Visit(ref);
    }
    template <class T>
    void operator()(const char* name, T& value, FieldRange range, uint32_t flags = FieldFlags::None) {
        static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>, "a range is for integer fields");
        FieldRef ref = MakeFieldRef(name, value, flags);
        ref.inherited = baseDepth_ > 0;
        ref.range = range;
        Visit(ref);
    }
    // Visits a base class's fields as inherited ones.
    template <class Base, class Self>
    void Inherit(Self& self) {
        ++baseDepth_;
        self.Base::VisitFields(*this);
        --baseDepth_;
    }
    virtual void Visit(const FieldRef& field) = 0;

private:
    int baseDepth_ = 0;
};

// Collects the fields of anything with VisitFields, in declaration order.
class FieldCollector final : public FieldVisitor {
public:
    std::vector<FieldRef> fields;
    // A record's handful of fields in one allocation rather than a doubling for each.
    void Visit(const FieldRef& field) override {
        if (fields.empty()) fields.reserve(8);
        fields.push_back(field);
    }
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type { using Target = T; };
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <class T>
concept HasVisitFields = requires(T& t, FieldVisitor& v) { t.VisitFields(v); };
template <class T>
inline constexpr bool AlwaysFalse = false;

template <class T>
const FieldOps* RefOps() {
    static const FieldOps ops = [] {
        FieldOps o;
        o.typeName = "Ref";
        o.accepts = [](const Object* c) { return dynamic_cast<const T*>(c) != nullptr; };
        o.get = [](const void* f) -> Object* { return static_cast<const Ref<T>*>(f)->Get(); };
        o.setRef = [](void* f, Object* t) {
            *static_cast<Ref<T>*>(f) = Ref<T>(t ? dynamic_cast<T*>(t) : nullptr);
        };
        o.refersToSceneObject = std::is_same_v<T, SceneObject>;
        o.refId = [](const void* f) { return static_cast<const Ref<T>*>(f)->Id(); };
        o.setRefId = [](void* f, HandleTable::Id id) { *static_cast<Ref<T>*>(f) = Ref<T>(id); };
        return o;
    }();
    return &ops;
}

template <class T>
const FieldOps* SharedOps() {
    static const FieldOps ops = [] {
        FieldOps o;
        o.typeName = "Shared";
        // Every scene load injects the same records into the same fields again.
        o.accepts = [](const Object* c) { return c && RememberedCast<const T>(c) != nullptr; };
        o.get = [](const void* f) -> Object* { return static_cast<const std::shared_ptr<T>*>(f)->get(); };
        o.setShared = [](void* f, const std::shared_ptr<Object>& t) {
            // As dynamic_pointer_cast: sharing t's ownership, empty where the cast fails.
            T* cast = t ? RememberedCast<T>(t.get()) : nullptr;
            *static_cast<std::shared_ptr<T>*>(f) = cast ? std::shared_ptr<T>(t, cast) : std::shared_ptr<T>();
        };
        o.getShared = [](const void* f) -> std::shared_ptr<Object> {
            return *static_cast<const std::shared_ptr<T>*>(f);
        };
        o.assign = [](void* to, const void* from) {
            *static_cast<std::shared_ptr<T>*>(to) = *static_cast<const std::shared_ptr<T>*>(from);
        };
        return o;
    }();
    return &ops;
}

template <class T>
const FieldOps* StructOps() {
    static const FieldOps ops = [] {
        FieldOps o;
        o.typeName = "Struct";
        o.visit = [](void* f, FieldVisitor& v) { static_cast<T*>(f)->VisitFields(v); };
        o.recordSize = sizeof(T);
        return o;
    }();
    return &ops;
}

template <class T>
const FieldOps* ListOps() {
    static const FieldOps ops = [] {
        FieldOps o;
        o.typeName = "List";
        o.size = [](const void* f) { return static_cast<const std::vector<T>*>(f)->size(); };
        o.resize = [](void* f, size_t n) { static_cast<std::vector<T>*>(f)->resize(n); };
        o.element = [](void* f, size_t i) {
            return MakeFieldRef("", (*static_cast<std::vector<T>*>(f))[i], FieldFlags::None);
        };
        return o;
    }();
    return &ops;
}

template <class T>
const FieldOps* EnumOps() {
    static const FieldOps ops = [] {
        FieldOps o;
        o.typeName = "Enum";
        if constexpr (NamedEnum<T>) {
            o.typeName = EnumTypeName<T>();
            o.enumName = [](int32_t value) { return EnumToName(static_cast<T>(value)); };
            o.enumValue = [](std::string_view name, int32_t& value) {
                const std::optional<T> found = EnumFromName<T>(name);
                if (found) value = static_cast<int32_t>(*found);
                return found.has_value();
            };
        }
        return o;
    }();
    return &ops;
}
}  // namespace detail

template <class T>
FieldRef MakeFieldRef(const char* name, T& value, uint32_t flags) {
    FieldRef r;
    r.name = name;
    r.ptr = &value;
    r.flags = flags;
    if constexpr (std::is_same_v<T, bool>) r.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<T, int32_t>) r.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<T, int64_t>) r.kind = FieldKind::Int64;
    else if constexpr (std::is_same_v<T, float>) r.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<T, double>) r.kind = FieldKind::Double;
    else if constexpr (std::is_same_v<T, std::string>) r.kind = FieldKind::String;
    else if constexpr (std::is_same_v<T, glm::vec2>) r.kind = FieldKind::Vec2;
    else if constexpr (std::is_same_v<T, glm::vec3>) r.kind = FieldKind::Vec3;
    else if constexpr (std::is_same_v<T, glm::vec4>) r.kind = FieldKind::Vec4;
    else if constexpr (std::is_same_v<T, glm::quat>) r.kind = FieldKind::Quat;
    else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == 4, "serialized enums are 32-bit");
        r.kind = FieldKind::Enum;
        r.ops = detail::EnumOps<T>();
    } else if constexpr (detail::IsRef<T>::value) {
        r.kind = FieldKind::Ref;
        r.ops = detail::RefOps<typename detail::IsRef<T>::Target>();
    } else if constexpr (detail::IsShared<T>::value) {
        r.kind = FieldKind::Shared;
        r.ops = detail::SharedOps<typename detail::IsShared<T>::Target>();
    } else if constexpr (detail::IsVector<T>::value) {
        r.kind = FieldKind::List;
        r.ops = detail::ListOps<typename detail::IsVector<T>::Element>();
    } else if constexpr (detail::HasVisitFields<T>) {
        r.kind = FieldKind::Struct;
        r.ops = detail::StructOps<T>();
    } else {
        static_assert(detail::AlwaysFalse<T>, "type cannot be a serialized field");
    }
    return r;
}

}  // namespace Engine
