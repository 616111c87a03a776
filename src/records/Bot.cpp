/*
 * Draws afresh on each call; the chance is 0.5 for i = 1 and 0.125 for i = 4.
 */
#include "records/Bot.h"

#include "engine/Random.h"

bool Bot::IsBid(int32_t i) const { return Engine::Random::Value() < 0.5f / static_cast<float>(i); }

bool Bot::TryBid(int32_t i, int32_t /*currentBid*/) const { return IsBid(i); }
