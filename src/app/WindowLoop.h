#pragma once
// The frame loop in the game window, on real time: vsync paces it, or a 60 Hz cap without vsync.
#include "app/FrameLoop.h"

namespace App {

struct WindowSettings : LoopSettings {
    bool vsync = true;
};

// Opens the window and runs until it closes, the script ends or the frame limit; an error if no
// window can be opened. The script's screenshots save the window's last drawn frame.
LoopResult RunWindowLoop(Engine::World& world, const WindowSettings& settings);

}  // namespace App
