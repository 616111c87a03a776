#pragma once
#include <cstdint>
#include <string>

#include "engine/EnumNames.h"

namespace Tamrin {

// The game states; the numbers appear in scene data. 0 and 7..9 name no state.
enum class EGamestate : int32_t {
    Loading = 1,
    GarageSelecting = 2,
    ItemSelecting = 3,
    GarageBuyResult = 4,
    Bid = 5,
    Intro = 6,
    Result = 10,
};

std::string ToString(
    EGamestate state);  // the enumerator's name, or the number for a nameless value

}  // namespace Tamrin

template <>
struct Engine::EnumNames<Tamrin::EGamestate> {
    using E = Tamrin::EGamestate;
    static constexpr const char* type = "EGamestate";
    static constexpr EnumName<E> values[] = {{E::Loading, "Loading"},
                                             {E::GarageSelecting, "GarageSelecting"},
                                             {E::ItemSelecting, "ItemSelecting"},
                                             {E::GarageBuyResult, "GarageBuyResult"},
                                             {E::Bid, "Bid"},
                                             {E::Intro, "Intro"},
                                             {E::Result, "Result"}};
};
