/*
 * Steps a world frame by frame with no window until ShouldRunFrame says to stop, then tells it to
 * quit. Two scoped helpers install what the frames rely on, the recorder and the simulated UTC
 * source, and clear them when destroyed.
 */
#include "app/HeadlessLoop.h"

#include "app/Session.h"
#include "engine/Headless.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace App {

LoopResult RunHeadlessLoop(Engine::HeadlessWorld& headless, const HeadlessSettings& settings) {
    LoopResult result;
    Engine::World& world = headless.World();
    const RecordedFrames recorded(headless, settings);
    while (ShouldRunFrame(world, settings, result)) {
        headless.Frame(settings.frameDelta);
        ++result.frames;
        // Multiplying rather than summing keeps long runs free of drift.
        result.loopTime = result.frames * settings.frameDelta;
    }
    world.NotifyQuit();
    return result;
}

RecordedFrames::RecordedFrames(Engine::HeadlessWorld& headless, const LoopSettings& settings) : headless_(headless) {
    headless_.SetFrameObserver(settings.recorder);
}

RecordedFrames::~RecordedFrames() { headless_.SetFrameObserver(nullptr); }

SimulatedUtc::SimulatedUtc(std::shared_ptr<const Engine::IClock> clock, double startUtc) {
    // Worked out before the lambda moves the clock away. Start 1000 with the clock at 5 gives 995,
    // so at 7 UTC reads 1002.
    double origin = startUtc - clock->Now();
    Engine::Platform::SetUtcSource([clock = std::move(clock), origin] { return origin + clock->Now(); });
}

SimulatedUtc::~SimulatedUtc() { Engine::Platform::SetUtcSource(nullptr); }

}  // namespace App
