#pragma once
// dynamic_cast walks the class hierarchy comparing names at each step. Where the same casts are
// made again and again (lookups by class, injected records), the outcome, which depends only on
// the target class and the object's most derived class, is worked out once per pair of classes.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace Engine::detail {

// Where the outcome of a cast from an object of class `type` to `target` is remembered:
// kCastUnknown until it is first worked out, kCastFails, or the offset to add to the pointer.
inline constexpr std::ptrdiff_t kCastUnknown = PTRDIFF_MIN, kCastFails = PTRDIFF_MIN + 1;
std::ptrdiff_t& CastOutcome(const std::type_info& target, const std::type_info& type);

// dynamic_cast<T*>(from), for a non-null pointer to a polymorphic class.
template <class T, class From>
T* RememberedCast(From* from) {
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    std::ptrdiff_t& outcome = CastOutcome(typeid(T), typeid(*from));
    if (outcome == kCastUnknown) {
        T* cast = dynamic_cast<T*>(from);
        outcome = cast ? reinterpret_cast<Byte*>(cast) - reinterpret_cast<Byte*>(from) : kCastFails;
    }
    return outcome == kCastFails ? nullptr : reinterpret_cast<T*>(reinterpret_cast<Byte*>(from) + outcome);
}

}  // namespace Engine::detail
