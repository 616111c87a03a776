#pragma once
#include <cstdint>
#include <vector>

#include "engine/Handle.h"
#include "engine/Object.h"
#include "records/Bot.h"

class Garage;  // the round's garage component, defined by the game layer

namespace Tamrin {

// The per-round record: the bootstrap makes a fresh one at every scene load, so it lives exactly
// one round. Ref<Garage> is only dereferenced by game code, where Garage is complete.
class GameData : public Engine::Object {
public:
    Engine::Ref<Garage> currentGarage;
    int32_t initMoneyCount = 0;  // money at the start of the round, after the floor rule
    std::vector<Bot> bots;
    int32_t payed = 0;  // price paid for the garage
};

}  // namespace Tamrin
