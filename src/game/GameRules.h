#pragma once
// The game's scene rules: the round's loading order, the garages, sales, bots, items and their
// catalogue, and the purchase bars, as `validate` checks them.
#include <span>

#include "engine/SceneRules.h"

std::span<const Engine::SceneRule> GameSceneRules();
