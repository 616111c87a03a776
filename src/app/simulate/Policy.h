#pragma once
// The scripted players of the simulator. A policy only decides; the round driver presses the
// buttons and taps the items for it, as a player's finger would.
#include <cstdint>
#include <memory>

#include "app/simulate/SimulateOptions.h"

namespace App::Sim {

// The simulator's own generator (splitmix64): the player's choices never draw from the game's
// generator, so a policy that decides at random leaves the game's own draws as they were.
class PlayerRandom {
public:
    explicit PlayerRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    uint32_t Below(uint32_t n);  // uniform in [0, n); n > 0
    bool Coin() { return (Next() >> 63) != 0; }

private:
    uint64_t state_;
};

// What the player sees when it decides: its money, the garage's bid step and real value, and
// the auction's bids (both 0 at the garage choice).
struct Offer {
    int32_t money = 0;
    int32_t bidStep = 0;
    int32_t value = 0;
    int32_t currentBid = 0;
    int32_t nextBid = 0;  // the bid the player would make: the opening bid, or the current one plus a step
};

class Policy {
public:
    virtual ~Policy() = default;
    virtual bool Bids(const Offer& offer) = 0;    // at the garage choice: bid rather than pass
    virtual bool Raises(const Offer& offer) = 0;  // after a bot's raise: raise rather than skip
};

// `random` feeds the random policy; the others ignore it.
std::unique_ptr<Policy> MakePolicy(const PolicySpec& chosen, PlayerRandom& random);

}  // namespace App::Sim
