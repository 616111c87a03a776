#pragma once
#include "engine/Signal.h"
#include "records/ChoiceResult.h"

// Sent by the garage choice screen's buttons; the garage choice system acts on it.
struct ChoiceSignal : Engine::Signal<ChoiceResult> {};
