/*
 * Defines the two answers to a garage offer and gives the engine's enum helpers their names as
 * text.
 */
#pragma once
#include <cstdint>

#include "engine/EnumNames.h"

// The player's answer on the garage choice screen.
enum class ChoiceResult : int32_t { Bid = 0, Pass = 1 };

// A new enumerator needs a row in this table as well.
template <>
struct Engine::EnumNames<ChoiceResult> {
    static constexpr const char* type = "ChoiceResult";
    static constexpr EnumName<ChoiceResult> values[] = {{ChoiceResult::Bid, "Bid"},
                                                        {ChoiceResult::Pass, "Pass"}};
};
