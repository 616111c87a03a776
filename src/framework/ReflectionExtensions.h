#pragma once
// By-name access to members. C++ keeps no run-time table of members, so the table is mapped:
//
// - Instance fields come from the class's field visitor (VisitFields), the same declaration that
//   loads scenes and injects. A class's own fields are searched before those it inherits through
//   v.Inherit<Base>, which is the base-chain walk. Fields that a class does not visit are
//   invisible; there is no way to reach an undeclared member.
// - Static fields, properties (C++ has only accessor functions), methods and constructors exist by
//   name only once a class registers them here. Registering a base with RegisterBase<T, Base>()
//   lets lookups on T walk on to Base, as the recursive lookups do.
// - Values travel as std::any; a parameter list is a vector of std::any, and a constructor's
//   parameter types are matched exactly against the types the parameters hold.
//
// Anything not found is an error (std::out_of_range) naming the class and the member.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/Fields.h"
#include "engine/Object.h"

namespace Tamrin {

class ReflectionExtensions {
public:
    using Arguments = std::vector<std::any>;
    using StaticGetter = std::function<std::any()>;
    using InstanceGetter = std::function<std::any(Engine::Object&)>;
    using StaticMethod = std::function<std::any(const Arguments&)>;
    using InstanceMethod = std::function<std::any(Engine::Object&, const Arguments&)>;
    using Constructor = std::function<std::shared_ptr<Engine::Object>(const Arguments&)>;

    // Registration.
    template <class T, class Base>
    static void RegisterBase() { AddBase(typeid(T), typeid(Base)); }
    static void RegisterStaticField(std::type_index type, std::string name, StaticGetter get);
    static void RegisterStaticProperty(std::type_index type, std::string name, StaticGetter get);
    static void RegisterProperty(std::type_index type, std::string name, InstanceGetter get);
    static void RegisterStaticMethod(std::type_index type, std::string name, StaticMethod call);
    // isPrivate: not reachable through a subclass's lookup.
    static void RegisterMethod(std::type_index type, std::string name, InstanceMethod call, bool isPrivate = false);
    template <class T, class... Params>
    static void RegisterConstructor() {
        AddConstructor(typeid(T), {std::type_index(typeid(Params))...}, [](const Arguments& a) {
            return Construct<T, Params...>(a, std::index_sequence_for<Params...>{});
        });
    }

    // Fields of anything with VisitFields: the described field (name, kind, address).
    template <class T>
        requires Engine::detail::HasVisitFields<T>
    static Engine::FieldRef FetchField(T& obj, std::string_view field) {
        Engine::FieldCollector fields;
        obj.VisitFields(fields);
        if (auto found = GetFieldRecursive(fields.fields, field)) return *found;
        throw std::out_of_range(Missing("field", typeid(obj), field));
    }
    // The same field as a V; throws when the field is not of type V.
    template <class V, class T>
        requires Engine::detail::HasVisitFields<T>
    static V& FetchField(T& obj, std::string_view field) {
        Engine::FieldRef ref = FetchField(obj, field);
        Engine::FieldRef expected = Engine::MakeFieldRef("", *static_cast<V*>(ref.ptr), 0);
        if (expected.kind != ref.kind || expected.ops != ref.ops)
            throw std::invalid_argument("ReflectionExtensions: field '" + std::string(field) + "' is not of the asked type");
        return *static_cast<V*>(ref.ptr);
    }
    static std::any FetchField(std::type_index type, std::string_view field);  // static
    static std::any FetchProperty(std::type_index type, std::string_view property);  // static
    static std::any FetchProperty(Engine::Object& obj, std::string_view property);
    static std::any CallMethod(std::type_index type, std::string_view method, const Arguments& parameters);
    static std::any CallMethod(Engine::Object& obj, std::string_view method, const Arguments& parameters);
    static std::shared_ptr<Engine::Object> CreateInstance(std::type_index type,
                                                          const std::vector<std::type_index>& parameterTypes,
                                                          const Arguments& parameters);
    static std::shared_ptr<Engine::Object> CreateInstance(std::type_index type, const Arguments& parameters);

    static void ClearRegistrations();  // tests

private:
    // Own fields first, then inherited ones, as the visitor reports them.
    static std::optional<Engine::FieldRef> GetFieldRecursive(const std::vector<Engine::FieldRef>& fields,
                                                             std::string_view name);
    static void AddBase(std::type_index type, std::type_index base);
    static void AddConstructor(std::type_index type, std::vector<std::type_index> parameterTypes, Constructor make);
    static std::string Missing(const char* what, std::type_index type, std::string_view name);
    template <class T, class... Params, size_t... I>
    static std::shared_ptr<Engine::Object> Construct(const Arguments& a, std::index_sequence<I...>) {
        return std::make_shared<T>(std::any_cast<Params>(a[I])...);
    }
};

}  // namespace Tamrin
