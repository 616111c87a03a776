#pragma once
// The session client's scene rule: a scene that sends sessions has a usable Settings asset.
#include <span>

#include "engine/SceneRules.h"

namespace Pelorin {

std::span<const Engine::SceneRule> SceneRules();

}  // namespace Pelorin
