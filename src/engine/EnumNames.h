#pragma once
// Names of enumerators, for logs, dumps and scene files (which accept "Bid" as well as 5).
// An enumeration gets its names by specialising EnumNames once, in the header that declares it
// (a table seen by some users of the type and not by others would break the one-definition rule):
//
//     enum class EFill : int32_t { None = 0, Horizontal = 1 };
//     }  // leave your own namespace: specialisations live in Engine's
//     template <>
//     struct Engine::EnumNames<Game::EFill> {
//         static constexpr const char* type = "EFill";
//         static constexpr EnumName<Game::EFill> values[] = {{Game::EFill::None, "None"},
//                                                           {Game::EFill::Horizontal,
//                                                           "Horizontal"}};
//     };
//
// An enumeration without a table is written as its number and read only as a number.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

template <class E>
struct EnumName {
    E value;
    const char* name;
};

template <class E>
struct EnumNames;  // specialised per enumeration, see above

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    { EnumNames<E>::type } -> std::convertible_to<const char*>;
    EnumNames<E>::values[0];
};

// The enumerator's name; nullptr for a value without one (or a type without a table).
template <class E>
constexpr const char* EnumToName(E value) {
    if constexpr (NamedEnum<E>) {
        for (const auto& entry : EnumNames<E>::values)
            if (entry.value == value) return entry.name;
    }
    return nullptr;
}

// The name, or the number for a nameless value.
template <class E>
std::string EnumToString(E value) {
    if (const char* name = EnumToName(value)) return name;
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The value named exactly `name` (names are case-sensitive); nothing if there is none.
template <class E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    if constexpr (NamedEnum<E>) {
        for (const auto& entry : EnumNames<E>::values)
            if (name == entry.name) return entry.value;
    }
    return std::nullopt;
}

// The type's name for messages ("EFill"); "" without a table.
template <class E>
constexpr const char* EnumTypeName() {
    if constexpr (NamedEnum<E>)
        return EnumNames<E>::type;
    else
        return "";
}

}  // namespace Engine
