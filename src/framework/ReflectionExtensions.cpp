/*
 * Keeps process-wide tables of callables keyed by class and member name, and answers by-name
 * requests from them. Registration fills the tables; the fetch and call functions find an entry,
 * run it and return its result, or throw with the text built by Missing. Static fields, both kinds
 * of property and instance methods are searched from the given class up through its registered
 * bases, while static methods and constructors are looked up on the exact class. Instance fields
 * use no table: they are picked from the list a visitor has collected. Nothing here locks the
 * tables.
 */
#include "framework/ReflectionExtensions.h"

#include <map>
#include <utility>

#include "engine/Registry.h"

namespace Tamrin {

namespace {
struct MethodEntry {
    ReflectionExtensions::InstanceMethod call;
    bool isPrivate;
};
// One constructor signature. The types select the entry, and make then unpacks the arguments by
// the same types.
struct ConstructorEntry {
    std::vector<std::type_index> parameterTypes;
    ReflectionExtensions::Constructor make;
};
using Key = std::pair<std::type_index, std::string>;

// Each class has at most one base here, so a lookup follows a single chain. The maps are ordered
// by class first and name second.
struct Tables {
    std::map<std::type_index, std::type_index> bases;
    std::map<Key, ReflectionExtensions::StaticGetter, std::less<>> staticFields;
    std::map<Key, ReflectionExtensions::StaticGetter, std::less<>> staticProperties;
    std::map<Key, ReflectionExtensions::InstanceGetter, std::less<>> properties;
    std::map<Key, ReflectionExtensions::StaticMethod, std::less<>> staticMethods;
    std::map<Key, MethodEntry, std::less<>> methods;
    std::map<std::type_index, std::vector<ConstructorEntry>> constructors;
};
// The tables are built on the first call, so a registration made during static initialisation of
// another source file finds them ready.
Tables& T() {
    static Tables tables;
    return tables;
}

// Walks `type` and then its registered bases; `visit` returns true to stop.
template <class Fn>
bool WalkChain(std::type_index type, Fn&& visit) {
    // Depth 0 is the class asked for, 1 its registered base, and so on. The walk ends when visit
    // returns true or a class has no registered base, so base registrations must not form a loop.
    std::optional<std::type_index> at = type;
    for (int depth = 0; at; ++depth) {
        if (visit(*at, depth)) return true;
        auto base = T().bases.find(*at);
        at = base == T().bases.end() ? std::nullopt : std::optional<std::type_index>(base->second);
    }
    return false;
}

// Returns the entry nearest to the starting class, so a subclass's registration hides one of the
// same name on its base. The pointer refers into the map and stays valid until that entry is
// removed.
template <class Map>
auto* FindUp(Map& map, std::type_index type, std::string_view name) {
    // The expression inside decltype is never evaluated, so an empty map is no problem here.
    decltype(&map.begin()->second) found = nullptr;
    WalkChain(type, [&](std::type_index t, int) {
        auto it = map.find(Key{t, std::string(name)});
        if (it != map.end()) found = &it->second;
        return found != nullptr;
    });
    return found;
}
}  // namespace

// std::type_index has no default constructor, which rules out operator[] for this map. Registering
// a second base for a class replaces the first.
void ReflectionExtensions::AddBase(std::type_index type, std::type_index base) { T().bases.insert_or_assign(type, base); }

void ReflectionExtensions::RegisterStaticField(std::type_index type, std::string name, StaticGetter get) {
    T().staticFields[{type, std::move(name)}] = std::move(get);
}
void ReflectionExtensions::RegisterStaticProperty(std::type_index type, std::string name, StaticGetter get) {
    T().staticProperties[{type, std::move(name)}] = std::move(get);
}
void ReflectionExtensions::RegisterProperty(std::type_index type, std::string name, InstanceGetter get) {
    T().properties[{type, std::move(name)}] = std::move(get);
}
void ReflectionExtensions::RegisterStaticMethod(std::type_index type, std::string name, StaticMethod call) {
    T().staticMethods[{type, std::move(name)}] = std::move(call);
}
void ReflectionExtensions::RegisterMethod(std::type_index type, std::string name, InstanceMethod call, bool isPrivate) {
    // A repeated registration under the same class and name replaces both the callable and its
    // private flag.
    T().methods[{type, std::move(name)}] = MethodEntry{std::move(call), isPrivate};
}
void ReflectionExtensions::AddConstructor(std::type_index type, std::vector<std::type_index> parameterTypes,
                                          Constructor make) {
    // Signatures are appended and not checked for duplicates. CreateInstance takes the first
    // match, so the earlier of two equal signatures is the one used.
    T().constructors[type].push_back({std::move(parameterTypes), std::move(make)});
}
void ReflectionExtensions::ClearRegistrations() { T() = Tables{}; }

std::optional<Engine::FieldRef> ReflectionExtensions::GetFieldRecursive(const std::vector<Engine::FieldRef>& fields,
                                                                        std::string_view name) {
    // Remembers the first inherited match while the scan goes on, because an own field of the same
    // name may come later in the list. For an inherited "speed" followed by an own "speed", the
    // second is returned.
    const Engine::FieldRef* inherited = nullptr;
    for (const auto& f : fields) {
        if (name != f.name) continue;
        if (!f.inherited) return f;
        if (!inherited) inherited = &f;
    }
    if (inherited) return *inherited;
    return std::nullopt;
}

std::string ReflectionExtensions::Missing(const char* what, std::type_index type, std::string_view name) {
    // A class without a registered name is shown by its type_info name, whose spelling depends on
    // the compiler.
    const std::string& registered = Engine::Registry::NameOf(type);
    return std::string("ReflectionExtensions: no ") + what + " '" + std::string(name) + "' on " +
           (registered.empty() ? std::string(type.name()) : registered);
}

std::any ReflectionExtensions::FetchField(std::type_index type, std::string_view field) {
    if (auto* get = FindUp(T().staticFields, type, field)) return (*get)();
    throw std::out_of_range(Missing("static field", type, field));
}

std::any ReflectionExtensions::FetchProperty(std::type_index type, std::string_view property) {
    if (auto* get = FindUp(T().staticProperties, type, property)) return (*get)();
    throw std::out_of_range(Missing("static property", type, property));
}

std::any ReflectionExtensions::FetchProperty(Engine::Object& obj, std::string_view property) {
    if (auto* get = FindUp(T().properties, typeid(obj), property)) return (*get)(obj);
    throw std::out_of_range(Missing("property", typeid(obj), property));
}

std::any ReflectionExtensions::CallMethod(std::type_index type, std::string_view method, const Arguments& parameters) {
    // Only the exact class is searched; a static method registered on a base is not found through
    // a subclass.
    auto it = T().staticMethods.find(Key{type, std::string(method)});
    if (it == T().staticMethods.end()) throw std::out_of_range(Missing("static method", type, method));
    return it->second(parameters);
}

std::any ReflectionExtensions::CallMethod(Engine::Object& obj, std::string_view method, const Arguments& parameters) {
    const MethodEntry* found = nullptr;
    WalkChain(typeid(obj), [&](std::type_index t, int depth) {
        auto it = T().methods.find(Key{t, std::string(method)});
        // A private method counts only at depth 0. When one is met on a base it is passed over and
        // the walk continues, so a non-private method of the same name further up can still be
        // called.
        if (it != T().methods.end() && (depth == 0 || !it->second.isPrivate)) found = &it->second;
        return found != nullptr;
    });
    if (!found) throw std::out_of_range(Missing("method", typeid(obj), method));
    return found->call(obj, parameters);
}

std::shared_ptr<Engine::Object> ReflectionExtensions::CreateInstance(std::type_index type,
                                                                     const std::vector<std::type_index>& parameterTypes,
                                                                     const Arguments& parameters) {
    // The list must equal a registered one in length, order and exact type; no conversions are
    // tried. It only selects the constructor: the values must also hold those types, since a
    // constructor added by RegisterConstructor unpacks them with any_cast, which throws on a
    // mismatch.
    auto it = T().constructors.find(type);
    if (it != T().constructors.end())
        for (const auto& c : it->second)
            if (c.parameterTypes == parameterTypes) return c.make(parameters);
    throw std::out_of_range(Missing("constructor with these parameter types", type, ""));
}

std::shared_ptr<Engine::Object> ReflectionExtensions::CreateInstance(std::type_index type, const Arguments& parameters) {
    std::vector<std::type_index> types;
    for (size_t i = 0; i < parameters.size(); ++i) {
        // An empty std::any reports its type as void, which would end in a vague constructor
        // error; this check names the argument's position instead.
        if (!parameters[i].has_value())
            throw std::invalid_argument("ReflectionExtensions::CreateInstance: parameter " + std::to_string(i) +
                                        " is empty");
        // The held type is what counts: an argument made from a string literal holds const char*,
        // so it does not match a constructor registered with std::string.
        types.emplace_back(parameters[i].type());
    }
    return CreateInstance(type, types, parameters);
}

}  // namespace Tamrin
