#pragma once
#include <cstdint>

// The player's answer on the garage choice screen.
enum class ChoiceResult : int32_t { Bid = 0, Pass = 1 };
