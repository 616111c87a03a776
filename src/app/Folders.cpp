#include "app/Folders.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace App {

namespace fs = std::filesystem;

std::string CheckAssetsFolder(const fs::path& assets) {
    std::error_code ec;
    if (!fs::exists(assets, ec)) return "option --assets names " + assets.string() + ", which does not exist";
    if (!fs::is_directory(assets, ec)) return "option --assets names " + assets.string() + ", which is not a folder";
    fs::directory_iterator listing(assets, ec);
    if (ec) return "option --assets: cannot read the folder " + assets.string() + ": " + ec.message();
    return {};
}

// Made here rather than by the preference store: a folder named on the command line that cannot
// hold the saves would otherwise leave the game playing on without them.
std::string CheckDataFolder(const fs::path& dataDir) {
    std::error_code ec;
    if (fs::exists(dataDir, ec) && !fs::is_directory(dataDir, ec))
        return "option --data-dir names " + dataDir.string() + ", which is not a folder";
    if (!fs::is_directory(dataDir, ec) && !fs::create_directories(dataDir, ec) && ec)
        return "option --data-dir: cannot create the folder " + dataDir.string() + ": " + ec.message();
    if (access(dataDir.c_str(), W_OK | X_OK) != 0)
        return "option --data-dir: cannot write to the folder " + dataDir.string() + ": " + std::strerror(errno);
    return {};
}

}  // namespace App
