#pragma once
// The frame loop in the game window, on real time: vsync paces it, or a 60 Hz cap without vsync.
#include <memory>
#include <string>

#include "app/FrameLoop.h"

namespace App {

struct WindowSettings : LoopSettings {
    bool vsync = true;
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
    LoopResult Run(Engine::World& world);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    WindowSettings settings_;
    std::string error_;
};

}  // namespace App
