/*
 * Names the custom event that carries the current level to sessions.
 */
#pragma once

namespace Pelorin {

struct DefaultEvents {
    static constexpr const char* Level = "level";
};

}  // namespace Pelorin
