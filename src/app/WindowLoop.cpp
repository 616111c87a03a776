#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/Script.h"
#include "engine/Time.h"
#include "engine/World.h"

#if defined(GA_HAS_RENDER)
#include "app/WindowModule.h"
#define GA_WINDOW_AVAILABLE 1
#else
#define GA_WINDOW_AVAILABLE 0
#endif

namespace App {
namespace {

constexpr double kCapPeriod = 1.0 / 60.0;
// A long stall (a debugger, a dragged window) must not turn into one huge simulation step.
constexpr double kMaxFrameDelta = 0.25;

// Sleeps until a frame period has passed since the last frame began. With vsync the swap has
// already waited for the display, so this sleeps (almost) never.
class FrameCap {
public:
    void Wait() {
        auto now = std::chrono::steady_clock::now();
        if (next_ > now) {
            std::this_thread::sleep_until(next_);
            next_ += period_;
        } else {
            next_ = now + period_;
        }
    }

private:
    std::chrono::steady_clock::duration period_ =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kCapPeriod));
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

}  // namespace

#if GA_WINDOW_AVAILABLE

namespace {

// Without a display SDL falls back to a driver that shows nothing, and the game would run unseen
// until killed. A player who sets SDL_VIDEODRIVER has chosen a driver on purpose (a console
// without X, say), so that is left to SDL.
std::string MissingDisplay() {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__APPLE__) && !defined(__EMSCRIPTEN__)
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
        return "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run with --headless, or set "
               "SDL_VIDEODRIVER to choose a video driver";
#endif
    return {};
}

}  // namespace

struct WindowLoop::Impl {
    std::unique_ptr<Render::IWindow> window;
};

WindowLoop::WindowLoop(const WindowSettings& settings) : settings_(settings) {
    if (std::string missing = MissingDisplay(); !missing.empty()) {
        error_ = "cannot open the game window: " + missing;
        return;
    }
    Render::WindowOptions options;
    options.vsync = settings.vsync;
    options.width = settings.width;
    options.height = settings.height;
    options.fullscreen = settings.fullscreen;
    impl_ = std::make_unique<Impl>();
    std::string problem;
    impl_->window = OpenWindowModule(options, problem);
    if (!impl_->window)
        error_ = "cannot open the game window: " + problem;
    else if (!impl_->window->Ok())
        error_ = "cannot open the game window: " + impl_->window->Error();
}

void WindowLoop::Begin(Engine::World& world) {
    if (!Ok()) return;
    Render::IWindow& window = *impl_->window;
    if (settings_.script)
        settings_.script->SetScreenshot([&window](const std::string& path) { return window.Screenshot(path); });
    last_ = world.GetTime().Clock().Now();
}

bool WindowLoop::Step(Engine::World& world) {
    if (!Ok()) {
        result_.error = error_;
        return false;
    }
    if (ended_ || world.QuitRequested()) return false;  // the game asked to quit during the last frame
    Render::IWindow& window = *impl_->window;
    window.PumpEvents(world);
    // The window turns its close button into the quit notification.
    if (world.QuitRequested()) {
        quitNotified_ = true;
        return false;
    }
    if (!ShouldRunFrame(world, settings_, result_)) return false;
    double now = world.GetTime().Clock().Now();
    double delta = std::clamp(now - last_, 0.0, kMaxFrameDelta);
    last_ = now;
    RunLoopFrame(world, settings_, delta);
    window.Draw(world);
    ++result_.frames;
    result_.loopTime += delta;
    return true;
}

LoopResult WindowLoop::End(Engine::World& world) {
    if (ended_) return result_;
    ended_ = true;
    if (!Ok()) {
        result_.error = error_;
        return result_;
    }
    if (settings_.script) settings_.script->SetScreenshot(nullptr);
    if (!quitNotified_) world.NotifyQuit();
    return result_;
}

LoopResult WindowLoop::RunToEnd(Engine::World& world) {
    // With vsync the cap only holds a driver that ignores it to 60 Hz; without, frames come as
    // fast as they are drawn, so what a frame costs can be seen.
    FrameCap cap;
    while (Step(world))
        if (settings_.vsync) cap.Wait();
    return End(world);
}

#else

struct WindowLoop::Impl {};

WindowLoop::WindowLoop(const WindowSettings& settings) : settings_(settings) {
    error_ = "this build has no game window; run with --headless";
}

void WindowLoop::Begin(Engine::World&) {}
bool WindowLoop::Step(Engine::World&) {
    result_.error = error_;
    return false;
}
LoopResult WindowLoop::End(Engine::World&) {
    result_.error = error_;
    return result_;
}
LoopResult WindowLoop::RunToEnd(Engine::World& world) { return End(world); }

#endif

WindowLoop::~WindowLoop() = default;

}  // namespace App
