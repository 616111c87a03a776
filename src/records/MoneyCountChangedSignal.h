#pragma once
#include <cstdint>

#include "engine/Signal.h"

// Carries the value written to PlayerData::moneyCount, which may differ from the stored one.
struct MoneyCountChangedSignal : Engine::Signal<int32_t> {};
