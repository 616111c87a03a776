#pragma once
#include "engine/Signal.h"

// Declared with the other signals so the set is complete; the game neither sends nor hears it.
struct SellItemsSignal : Engine::Signal<> {};
