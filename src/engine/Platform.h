#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace Engine::Platform {

// A stable identifier of this installation: a random id made once and kept in the file
// "device-id" of the data folder (never a raw hardware id). Letters, digits and '-' only.
// A garbled file is replaced by a fresh id, with one error line.
std::string DeviceId();
void SetDataDir(const std::filesystem::path& dir);  // also makes DeviceId() read that folder anew
const std::filesystem::path& DataDir();  // --data-dir, else DefaultDataDir()
// $XDG_DATA_HOME/garage-auction, else $HOME/.local/share/garage-auction; in the browser "/data".
std::filesystem::path DefaultDataDir();
// Called after each write to the data folder is complete. A browser keeps the folder in memory
// and copies it to IndexedDB when told, in one transaction; elsewhere a write is durable already
// and this does nothing.
void PersistDataDir();

// Current UTC time as seconds since the Unix epoch. Tests replace the source.
int64_t UtcNowSeconds();
double UtcNow();  // with fractions
void SetUtcSource(std::function<double()> source);  // nullptr: the system clock

}  // namespace Engine::Platform
