/*
 * Turns a game state into text through the EnumNames table in its header.
 */
#include "records/EGamestate.h"

namespace Tamrin {

std::string ToString(EGamestate state) {
    return Engine::EnumToString(state);
}

}  // namespace Tamrin
