#pragma once
// What both loops share: when to stop, and how the run ended.
#include <optional>
#include <string>

namespace Engine {
class World;
}

namespace App {

class ScriptRunner;

struct LoopSettings {
    ScriptRunner* script = nullptr;  // optional
    std::optional<int> maxFrames;  // --frames
};

struct LoopResult {
    int frames = 0;
    double loopTime = 0.0;  // seconds of frames run (simulated when headless)
    std::string error;  // empty on a normal quit
    bool Ok() const { return error.empty(); }
};

// Called before each frame: steps the script and checks quit and the frame limit. False when
// the loop should stop (result.error says why if it is not a normal quit).
bool ShouldRunFrame(Engine::World& world, const LoopSettings& settings, LoopResult& result);

}  // namespace App
