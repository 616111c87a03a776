// Placeholders for engine parts that are still being written elsewhere, so that the core links
// on its own meanwhile. Each block switches itself off once the real source file exists; this
// file goes away when every part has landed. (After adding one of those sources, touch this file
// or reconfigure so it is recompiled.)
#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/TweenRunner.h"
#include "engine/Ui.h"

namespace Engine {
#if !__has_include("engine/Physics.cpp")
struct Physics::Impl {};
Physics::Physics() {}
Physics::~Physics() {}
void Physics::Step() {}
#endif
#if !__has_include("engine/TweenRunner.cpp")
struct TweenRunner::Impl {};
TweenRunner::TweenRunner() {}
TweenRunner::~TweenRunner() {}
void TweenRunner::Tick(float) {}
#endif
#if !__has_include("engine/Ui.cpp")
void UiEvents::Process(World&, Input&) {}
#endif
#if !__has_include("engine/Input.cpp")
void Input::FeedPointer(bool pressed, glm::vec2 p) {
    position_ = p;
    if (pressed && !held_) down_ = true;
    if (!pressed && held_) up_ = true;
    held_ = pressed;
}
void Input::EndFrame() { down_ = up_ = downOnUi_ = false; }
#endif
#if !__has_include("engine/Http.cpp")
struct HttpClient::Impl {};
HttpClient::HttpClient() : impl_(nullptr) {}
HttpClient::~HttpClient() {}
void HttpClient::Poll() {}
#endif
#if !__has_include("engine/PreferenceStore.cpp")
PreferenceStore::PreferenceStore(const std::filesystem::path& file) : file_(file) {}
PreferenceStore::~PreferenceStore() {}
#endif
#if !__has_include("engine/Platform.cpp")
namespace Platform {
const std::filesystem::path& DataDir() {
    static std::filesystem::path dir = std::filesystem::temp_directory_path() / "garage-auction";
    return dir;
}
}  // namespace Platform
#endif
}  // namespace Engine
