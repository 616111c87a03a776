/*
 * Decides before a frame whether the loop goes on, and runs the frame. A loop such as
 * RunHeadlessLoop calls ShouldRunFrame, then RunLoopFrame, then updates the frames and loopTime of
 * its LoopResult, which the next check reads. The interrupt flag is shared by the whole process
 * and stays set until ClearInterrupt.
 */
#include "app/FrameLoop.h"

#include <atomic>

#include "app/Script.h"
#include "app/Session.h"
#include "engine/World.h"

namespace App {
namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

}  // namespace

void RequestInterrupt() { interrupted.store(true); }
bool InterruptRequested() { return interrupted.load(); }
void ClearInterrupt() { interrupted.store(false); }

bool ShouldRunFrame(Engine::World& world, const LoopSettings& settings, LoopResult& result) {
    if (world.QuitRequested() || InterruptRequested()) return false;
    if (settings.recorder) settings.recorder->BeforeFrame();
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
    // Tested after the script has stepped, so with a limit of 0 the commands due at the start
    // still run, but no frame does.
    if (settings.maxFrames && result.frames >= *settings.maxFrames) return false;
    return true;
}

void RunLoopFrame(Engine::World& world, const LoopSettings& settings, double delta) {
    if (settings.recorder) settings.recorder->Frame(delta);
    world.RunFrame(delta);
}

}  // namespace App
