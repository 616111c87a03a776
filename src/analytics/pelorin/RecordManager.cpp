/*
 * Works out where recordings would go; starting a video is a coroutine that ends immediately.
 */
#include "analytics/pelorin/RecordManager.h"

#include "engine/Platform.h"

namespace Pelorin {

namespace {
std::filesystem::path RecordsFolder(const char* kind) {
    std::error_code error;
    // Normalising resolves the ".." textually, so "/a/data" yields "/a/Records/Video"; no folder
    // is created.
    auto full =
        std::filesystem::absolute(Engine::Platform::DataDir() / ".." / "Records" / kind, error);
    return full.lexically_normal();
}
}  // namespace

std::filesystem::path RecordManager::VideoFolder() {
    return RecordsFolder("Video");
}
std::filesystem::path RecordManager::ImageFolder() {
    return RecordsFolder("ScreenShots");
}

Engine::Routine RecordManager::StartVideo(int /*delay*/, float /*duration*/) {
    // The co_return makes this a coroutine, which supplies the Routine to return.
    co_return;
}

}  // namespace Pelorin
