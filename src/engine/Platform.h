#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace Engine::Platform {

// A stable identifier of this installation: a random id made once and kept in the data folder
// (never a raw hardware id). Letters, digits and '-' only.
std::string DeviceId();
void SetDataDir(const std::filesystem::path& dir);
const std::filesystem::path& DataDir();  // --data-dir, else $XDG_DATA_HOME/garage-auction
std::filesystem::path DefaultDataDir();

// Current UTC time as seconds since the Unix epoch. Tests replace the source.
int64_t UtcNowSeconds();
double UtcNow();  // with fractions
void SetUtcSource(std::function<double()> source);  // nullptr: the system clock

}  // namespace Engine::Platform
