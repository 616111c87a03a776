#include "app/BuildScenes.h"

#include <system_error>

namespace App {
namespace {

// Index 0 is the game; an assets folder without it (a tool's or a test's) falls back to the engine
// demo, else the format's example scene.
constexpr const char* kSceneZeroCandidates[] = {"Scenes/Game.json", "Scenes/Demo.json", "Scenes/Example.json"};

}  // namespace

std::vector<std::string> BuildScenes(const std::filesystem::path& assetsRoot, const std::string& sceneZero) {
    if (!sceneZero.empty()) return {sceneZero};
    for (const char* candidate : kSceneZeroCandidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(assetsRoot / candidate, ec)) return {candidate};
    }
    // Nothing there: keep the first name so the start-up error names the file it looked for.
    return {kSceneZeroCandidates[0]};
}

}  // namespace App
