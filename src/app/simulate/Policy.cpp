/*
 * Supplies the simulated players' random numbers and their bidding rules. MakePolicy turns a spec
 * into one of five policies, each answering yes or no to bidding and to raising on an offer. Only
 * the random one draws from the generator.
 */
#include "app/simulate/Policy.h"

namespace App::Sim {

// This is SplitMix64: the state steps by an odd constant, so it visits all 2^64 values before
// repeating, and any seed works, zero included.
uint64_t PlayerRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Scales the draw's upper 32 bits to 0 through n - 1 without a modulo: for n = 6, an upper half of
// 0x80000000 gives 3.
uint32_t PlayerRandom::Below(uint32_t n) { return uint32_t((Next() >> 32) * n >> 32); }

namespace {

class AlwaysPass final : public Policy {
    bool Bids(const Offer&) override { return false; }
    bool Raises(const Offer&) override { return false; }
};

class AlwaysBidThenSkip final : public Policy {
    bool Bids(const Offer&) override { return true; }
    bool Raises(const Offer&) override { return false; }
};

// Its own bid never goes above K steps; the game itself refuses a raise the money cannot cover.
class BidToLimit final : public Policy {
public:
    explicit BidToLimit(int32_t steps) : steps_(steps) {}
    bool Bids(const Offer& o) override { return Within(o); }
    bool Raises(const Offer& o) override { return Within(o); }

private:
    // Widening before the multiplication avoids 32-bit overflow. With 5 steps of 100, a bid of 500
    // still passes and 501 does not.
    bool Within(const Offer& o) const { return int64_t{o.nextBid} <= int64_t{steps_} * o.bidStep; }
    int32_t steps_;
};

// Never pays more than FACTOR times what the garage holds.
class ValueAware final : public Policy {
public:
    explicit ValueAware(double factor) : factor_(factor) {}
    bool Bids(const Offer& o) override { return Within(o); }
    bool Raises(const Offer& o) override { return Within(o); }

private:
    bool Within(const Offer& o) const { return double(o.nextBid) <= double(o.value) * factor_; }
    double factor_;
};

class RandomPlayer final : public Policy {
public:
    explicit RandomPlayer(PlayerRandom& random) : random_(random) {}
    bool Bids(const Offer&) override { return random_.Coin(); }
    bool Raises(const Offer&) override { return random_.Coin(); }

private:
    // Held by reference, so the generator must outlive the policy, and each answer advances it for
    // its other users.
    PlayerRandom& random_;
};

}  // namespace

std::unique_ptr<Policy> MakePolicy(const PolicySpec& chosen, PlayerRandom& random) {
    switch (chosen.kind) {
        case EPolicy::AlwaysPass: return std::make_unique<AlwaysPass>();
        case EPolicy::AlwaysBidThenSkip: return std::make_unique<AlwaysBidThenSkip>();
        case EPolicy::BidToLimit: return std::make_unique<BidToLimit>(chosen.limitSteps);
        case EPolicy::ValueAware: return std::make_unique<ValueAware>(chosen.factor);
        case EPolicy::Random: return std::make_unique<RandomPlayer>(random);
    }
    // Reached only when kind matches none of the cases.
    return std::make_unique<AlwaysPass>();
}

}  // namespace App::Sim
