#pragma once
// The folders a command line names, checked before anything starts: one that cannot serve what
// it is for is a usage error (exit code 2), said in one line. Each returns "" when it is usable.
#include <filesystem>
#include <string>

namespace App {

std::string CheckAssetsFolder(const std::filesystem::path& assets);  // a folder that can be read
// A folder the game can write its saves to; made, with its parents, if it does not exist yet.
std::string CheckDataFolder(const std::filesystem::path& dataDir);

}  // namespace App
