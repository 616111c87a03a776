#pragma once
// The frame loop without a window. Every frame advances the world's manual clock by a fixed
// delta, so game time, real time and (through SimulatedUtc) the UTC clock are all simulated and
// a run is the same every time for a given seed.
#include <memory>

#include "app/FrameLoop.h"

namespace Engine {
class HeadlessWorld;
class IClock;
}

namespace App {

struct HeadlessSettings : LoopSettings {
    double frameDelta = 1.0 / 60.0;
};

// Runs until quit, the end of the script or the frame limit.
LoopResult RunHeadlessLoop(Engine::HeadlessWorld& headless, const HeadlessSettings& settings);

// While alive, the settings' recorder (if any) writes each frame `headless` runs.
class RecordedFrames {
public:
    RecordedFrames(Engine::HeadlessWorld& headless, const LoopSettings& settings);
    ~RecordedFrames();
    RecordedFrames(const RecordedFrames&) = delete;
    RecordedFrames& operator=(const RecordedFrames&) = delete;

private:
    Engine::HeadlessWorld& headless_;
};

// While alive, the UTC clock reads `startUtc` plus the time `clock` has gone on since.
class SimulatedUtc {
public:
    SimulatedUtc(std::shared_ptr<const Engine::IClock> clock, double startUtc);
    ~SimulatedUtc();
    SimulatedUtc(const SimulatedUtc&) = delete;
    SimulatedUtc& operator=(const SimulatedUtc&) = delete;
};

}  // namespace App
