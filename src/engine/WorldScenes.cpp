/*
 * Swaps the running scene for another, at once or at the end of the frame. The immediate loaders
 * ask Guard whether a guarded call is in progress; if so, the index and file variants leave a
 * request in pendingScene_ or pendingSceneFile_, setting one and resetting the other, and
 * LoadPendingScene replays it later. Their common end is ReplaceScene, which returns nothing, so
 * callers compare sceneLoads_ before and after to learn whether it worked.
 */
#include "engine/World.h"

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/detail/SceneFiles.h"

namespace Engine {
namespace fs = std::filesystem;

void World::SetBuildScenes(std::vector<std::string> scenePaths) { buildScenes_ = std::move(scenePaths); }

namespace {
// Where a scene replacement was asked for, for the line that says it has to wait.
std::string Caller(const Guard::Site& site) {
    return site.component ? "a component callback (" + Guard::Describe(site) + ")" : Guard::Describe(site);
}
}  // namespace

void World::LoadScene(int index) {
    pendingScene_ = index;
    pendingSceneFile_.clear();
}

bool World::LoadSceneNow(int index) {
    if (index < 0 || index >= static_cast<int>(buildScenes_.size())) {
        Log::Error("No scene with index {} in the build's scene list ({} scenes)", index, buildScenes_.size());
        return false;
    }
    if (const Guard::Site* caller = Guard::Innermost()) {
        Log::Error("LoadSceneNow({}) was called from {}; the scene loads at the end of the frame", index,
                   Caller(*caller));
        LoadScene(index);
        // True means the request was taken, not that the scene can be read; a broken file shows up
        // in the log when the pending load runs.
        return true;
    }
    const fs::path file = resources_.AssetsRoot() / buildScenes_[index];
    const int loadsBefore = sceneLoads_;
    ReplaceScene(file, index);
    return sceneLoads_ != loadsBefore;
}

bool World::LoadSceneFile(const fs::path& file) {
    if (const Guard::Site* caller = Guard::Innermost()) {
        Log::Error("LoadSceneFile({}) was called from {}; the scene loads at the end of the frame", file.string(),
                   Caller(*caller));
        pendingScene_ = -1;
        pendingSceneFile_ = file;
        return true;
    }
    const int loadsBefore = sceneLoads_;
    ReplaceScene(file, -1);
    return sceneLoads_ != loadsBefore;
}

bool World::LoadSceneText(std::string_view text, const fs::path& name) {
    if (const Guard::Site* caller = Guard::Innermost()) {
        Log::Error("LoadSceneText({}) was called from {}; it only runs between frames", name.string(),
                   Caller(*caller));
        // The text is a view that may be gone by the end of the frame, so nothing is queued.
        return false;
    }
    const int loadsBefore = sceneLoads_;
    ReplaceScene(name, -1, &text);
    return sceneLoads_ != loadsBefore;
}

void World::LoadPendingScene() {
    if (!pendingSceneFile_.empty()) {
        const fs::path file = std::move(pendingSceneFile_);
        // Cleared before the load, so that a scene requested by the new scene's own callbacks
        // stays pending. A moved-from path has an unspecified value, hence the explicit clear().
        pendingSceneFile_.clear();
        LoadSceneFile(file);
    } else if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        pendingScene_ = -1;
        LoadSceneNow(index);
    }
}

void World::ReplaceScene(const fs::path& file, int index, const std::string_view* text) {
    // Build the whole new scene first: a broken file leaves the running scene as it is.
    std::vector<std::unique_ptr<SceneObject>> fresh;
    try {
        fresh = text ? detail::ReadSceneText(*text, file, resources_)
                     : detail::SceneCache::Of(resources_).Read(file, resources_);
    } catch (const std::exception& e) {
        Log::Error("Cannot load scene: {}", e.what());
        return;
    }

    std::vector<SceneObject*> leaving;
    for (auto& root : roots_)
        if (!root->SurvivesLoad()) leaving.push_back(root.get());
    DestroyInOrder(leaving);
    // By index: an OnDestroy may create objects, and they belong to the scene that is going.
    for (size_t i = 0; i < roots_.size(); ++i)
        if (!roots_[i]->SurvivesLoad()) DestroyRecursive(*roots_[i]);
    FlushDestroyed();

    std::vector<Component*> woken;
    // Marks where the fresh roots begin: with 2 roots left and 3 fresh ones, indexes 2 to 4 are
    // woken, after all three are attached.
    const size_t first = roots_.size();
    for (auto& root : fresh) AttachRoot(std::move(root));
    for (size_t i = first; i < roots_.size(); ++i) WakeTree(*roots_[i], woken);
    // Set ahead of AwakeAndQueue, so callbacks already see the new index, or -1 for a scene loaded
    // by file or text.
    activeScene_ = index;
    ++sceneLoads_;
    AwakeAndQueue(woken);
    RunPendingStarts();
}

}  // namespace Engine
