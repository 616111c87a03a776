#pragma once
// The frame loop without a window. Every frame advances the world's manual clock by a fixed
// delta, so game time, real time and (through SimulatedUtc) the UTC clock are all simulated and
// a run is the same every time for a given seed.
#include <memory>

#include "app/FrameLoop.h"

namespace Engine {
class IClock;
class ManualClock;
}

namespace App {

struct HeadlessSettings : LoopSettings {
    double frameDelta = 1.0 / 60.0;
};

// Runs until quit, the end of the script or the frame limit; the world must run on `clock`.
LoopResult RunHeadlessLoop(Engine::World& world, Engine::ManualClock& clock, const HeadlessSettings& settings);

// While alive, the UTC clock reads `startUtc` plus the time `clock` has gone on since.
class SimulatedUtc {
public:
    SimulatedUtc(std::shared_ptr<const Engine::IClock> clock, double startUtc);
    ~SimulatedUtc();
    SimulatedUtc(const SimulatedUtc&) = delete;
    SimulatedUtc& operator=(const SimulatedUtc&) = delete;
};

}  // namespace App
