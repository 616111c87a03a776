#pragma once
// The frame loop in the game window, on real time: vsync paces it, or a 60 Hz cap without vsync;
// in the browser, the page's animation frames.
#include <memory>
#include <string>

#include "app/FrameLoop.h"

namespace App {

struct WindowSettings : LoopSettings {
    bool vsync = true;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
};

class WindowLoop {
public:
    // Opens the window on the current world, which then has the window's screen size before
    // its first scene starts.
    explicit WindowLoop(const WindowSettings& settings);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }  // why the window did not open
    void SetRecorder(SessionRecorder* recorder) { settings_.recorder = recorder; }

    // Runs until the window closes, the game quits, the script ends or the frame limit. The
    // script's screenshots save the window's last drawn frame.
    LoopResult RunToEnd(Engine::World& world);
    // The same loop a frame at a time, for a platform that calls back once per frame: Begin once
    // the scene has loaded, Step until it returns false, then End (which tells the game it quits
    // unless the window already has).
    void Begin(Engine::World& world);
    bool Step(Engine::World& world);
    LoopResult End(Engine::World& world);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    WindowSettings settings_;
    std::string error_;
    LoopResult result_;
    double last_ = 0.0;  // the clock's reading at the last frame
    bool quitNotified_ = false;
    bool ended_ = false;
};

}  // namespace App
