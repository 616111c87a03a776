#include "app/FrameLoop.h"

#include "app/Script.h"
#include "engine/World.h"

namespace App {

bool ShouldRunFrame(Engine::World& world, const LoopSettings& settings, LoopResult& result) {
    if (world.QuitRequested()) return false;
    if (settings.script) {
        switch (settings.script->BeforeFrame(world, result.loopTime)) {
            case EScriptStep::RunFrame:
                break;
            case EScriptStep::Finished:
                return false;
            case EScriptStep::Failed:
                result.error = settings.script->Error();
                return false;
        }
        // A script command may have asked to quit (a pressed exit button).
        if (world.QuitRequested()) return false;
    }
    if (settings.maxFrames && result.frames >= *settings.maxFrames) return false;
    return true;
}

}  // namespace App
