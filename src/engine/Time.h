#pragma once
#include <cstdint>
#include <memory>

namespace Engine {

// Time is counted in whole ticks of 1/705,600,000 s. Every common frame rate (24 to 240 Hz),
// 0.1 s, 0.25 s and the millisecond are whole numbers of ticks, so 120 frames of 1/60 s are
// exactly 2 s and a wait of 2 s ends on frame 120: a sum of doubles falls a hair short and ends
// it a frame late. An int64 of ticks lasts 400 years.
using Ticks = int64_t;
inline constexpr Ticks kTicksPerSecond = 705'600'000;
Ticks ToTicks(double seconds);  // the nearest tick; saturates far beyond any run; NaN: 0
// A float stands for the shortest decimal that reads back as it (0.3f for 0.3), so a duration
// in a float field ends where the same duration written as a double does.
Ticks FloatToTicks(float seconds);
constexpr double ToSeconds(Ticks ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

// Where real time comes from. Tests and the headless mode use ManualClock.
class IClock {
public:
    virtual ~IClock() = default;
    virtual Ticks NowTicks() const = 0;  // monotonic
    double Now() const { return ToSeconds(NowTicks()); }  // seconds
};

class SteadyClock final : public IClock {
public:
    Ticks NowTicks() const override;
};

class ManualClock final : public IClock {
public:
    Ticks NowTicks() const override { return now_; }
    void Advance(double seconds) { now_ += ToTicks(seconds); }
    void Set(double seconds) { now_ = ToTicks(seconds); }
    void SetTicks(Ticks now) { now_ = now; }

private:
    Ticks now_ = 0;
};

// Frame time of the current world. Game time is scaled by the time scale (0 stops it).
class Time {
public:
    // Fixed for the frame: a time-scale change takes effect from the next frame, so the deltas
    // read during a frame add up to the game time.
    float DeltaTime() const { return static_cast<float>(ToSeconds(gameDelta_)); }
    float UnscaledDeltaTime() const { return static_cast<float>(ToSeconds(delta_)); }
    double GameTime() const { return ToSeconds(gameTime_); }
    double RealTime() const { return clock_->Now(); }
    Ticks GameTicks() const { return gameTime_; }
    Ticks RealTicks() const { return clock_->NowTicks(); }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    float FixedDeltaTime() const { return fixedDeltaSeconds_; }
    void SetFixedDeltaTime(float step);
    int FrameCount() const { return frameCount_; }
    int maxFixedStepsPerFrame = 5;  // avoids a spiral of death after a long stall

    IClock& Clock() const { return *clock_; }
    void SetClock(std::shared_ptr<IClock> clock) { clock_ = std::move(clock); }

private:
    friend class World;
    std::shared_ptr<IClock> clock_ = std::make_shared<SteadyClock>();
    Ticks delta_ = 0;
    Ticks gameDelta_ = 0;
    Ticks gameTime_ = 0;
    Ticks fixedAccumulator_ = 0;
    Ticks fixedDelta_ = kTicksPerSecond / 50;
    float fixedDeltaSeconds_ = 0.02f;
    float timeScale_ = 1.0f;
    int frameCount_ = 0;
};

}  // namespace Engine
