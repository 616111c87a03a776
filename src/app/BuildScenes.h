#pragma once
// The build's scene list: index 0 is the scene the game starts with and reloads every round.
#include <filesystem>
#include <string>
#include <vector>

namespace App {

// Paths relative to `assetsRoot`. `sceneZero`, if given, replaces index 0 (--scene).
std::vector<std::string> BuildScenes(const std::filesystem::path& assetsRoot, const std::string& sceneZero = {});

}  // namespace App
