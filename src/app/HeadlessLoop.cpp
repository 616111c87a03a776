/*
 * Runs the world frame by frame on a clock that moves by a fixed step, and can make the UTC clock
 * follow that same clock.
 */
#include "app/HeadlessLoop.h"

#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace App {

LoopResult RunHeadlessLoop(Engine::World& world, Engine::ManualClock& clock, const HeadlessSettings& settings) {
    LoopResult result;
    while (ShouldRunFrame(world, settings, result)) {
        clock.Advance(settings.frameDelta);
        RunLoopFrame(world, settings, settings.frameDelta);
        ++result.frames;
        // Multiplying rather than summing keeps long runs free of drift.
        result.loopTime = result.frames * settings.frameDelta;
    }
    world.NotifyQuit();
    return result;
}

SimulatedUtc::SimulatedUtc(std::shared_ptr<const Engine::IClock> clock, double startUtc) {
    // Worked out before clock is moved into the lambda. With startUtc 1000 and the clock at 5,
    // origin is 995; at clock 8 the UTC time is 1003.
    double origin = startUtc - clock->Now();
    Engine::Platform::SetUtcSource([clock = std::move(clock), origin] { return origin + clock->Now(); });
}

SimulatedUtc::~SimulatedUtc() { Engine::Platform::SetUtcSource(nullptr); }

}  // namespace App
