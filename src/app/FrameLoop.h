#pragma once
// What both loops share: when to stop, and how the run ended.
#include <optional>
#include <string>

namespace Engine {
class World;
}

namespace App {

class ScriptRunner;
class SessionRecorder;

struct LoopSettings {
    ScriptRunner* script = nullptr;  // optional
    std::optional<int> maxFrames;  // --frames
    SessionRecorder* recorder = nullptr;  // --record; optional
};

struct LoopResult {
    int frames = 0;
    double loopTime = 0.0;  // seconds of frames run (simulated when headless)
    std::string error;  // empty on a normal quit
    bool Ok() const { return error.empty(); }
};

// Ctrl+C (and SIGTERM) end either loop as a quit does: the quit notification runs and the exit
// code is 0. RequestInterrupt is safe to call from a signal handler.
void RequestInterrupt();
bool InterruptRequested();
void ClearInterrupt();

// Called before each frame: steps the script and checks quit, interrupts and the frame limit. False when
// the loop should stop (result.error says why if it is not a normal quit).
bool ShouldRunFrame(Engine::World& world, const LoopSettings& settings, LoopResult& result);
// The window loop runs its frames through here, so a recording sees each one (the headless
// loops step through the windowless world, which tells the recorder; see RecordedFrames).
void RunLoopFrame(Engine::World& world, const LoopSettings& settings, double delta);

}  // namespace App
