#pragma once
#include <cstdint>
#include <string>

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

const char* EGamestateName(EGamestate state);  // nullptr for a value without a name
std::string ToString(EGamestate state);  // the enumerator's name, or the number for a nameless value

}  // namespace Tamrin
