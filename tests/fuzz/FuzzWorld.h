#pragma once
// One headless world on a manual clock for the targets that run scenes, made on first use and
// kept for the whole fuzzing run: the shipped assets, every class registered, a store of its own.
#include "engine/World.h"

namespace Fuzz {

Engine::World& World();
void Frames(int count);  // 1/60 s each
// Replaces whatever the last input left with an empty scene, so inputs do not build on one another.
void ClearScene();

}  // namespace Fuzz
