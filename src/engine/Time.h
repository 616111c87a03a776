#pragma once
#include <memory>

namespace Engine {

// Where real time comes from. Tests and the headless mode use ManualClock.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() const = 0;  // seconds, monotonic
};

class SteadyClock final : public IClock {
public:
    double Now() const override;
};

class ManualClock final : public IClock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0.0;
};

// Frame time of the current world. Game time is scaled by the time scale (0 stops it).
class Time {
public:
    // Fixed for the frame: a time-scale change takes effect from the next frame, so the deltas
    // read during a frame add up to the game time.
    float DeltaTime() const { return static_cast<float>(gameDelta_); }
    float UnscaledDeltaTime() const { return static_cast<float>(delta_); }
    double GameTime() const { return gameTime_; }
    double RealTime() const { return clock_->Now(); }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    float FixedDeltaTime() const { return fixedDelta_; }
    void SetFixedDeltaTime(float step) { fixedDelta_ = step; }
    int FrameCount() const { return frameCount_; }
    int maxFixedStepsPerFrame = 5;  // avoids a spiral of death after a long stall

    IClock& Clock() const { return *clock_; }
    void SetClock(std::shared_ptr<IClock> clock) { clock_ = std::move(clock); }

private:
    friend class World;
    std::shared_ptr<IClock> clock_ = std::make_shared<SteadyClock>();
    double delta_ = 0.0;
    double gameDelta_ = 0.0;
    double gameTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    float timeScale_ = 1.0f;
    float fixedDelta_ = 0.02f;
    int frameCount_ = 0;
};

}  // namespace Engine
