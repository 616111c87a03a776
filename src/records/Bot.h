#pragma once
#include <cstdint>

// One computer bidder of the auction; its id indexes its panel in the auction display.
class Bot {
public:
    explicit Bot(int32_t id) : _id(id) {}
    int32_t id() const { return _id; }
    // The bidders' chance test for raise counter i: a uniform draw in [0, 1] below 0.5 / i.
    // The auction applies the same test itself; these two are kept for callers that want it here.
    bool IsBid(int32_t i) const;
    bool TryBid(int32_t i, int32_t currentBid) const;  // currentBid is not consulted

private:
    int32_t _id;
};
