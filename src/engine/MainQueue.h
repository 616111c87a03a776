#pragma once
#include <functional>
#include <vector>

#include "engine/Time.h"

namespace Engine {

// Deferred work on the main thread, drained once per frame pass. A step posted while the queue
// drains runs in the next pass, so a queued step never runs inside the call that posted it.
class MainQueue {
public:
    explicit MainQueue(const Time& time);
    void Post(std::function<void()> step);
    // Runs `step` once `seconds` of real time have passed (millisecond resolution). A delay
    // that rounds to 0 ms runs at once, inside this call.
    void PostDelayed(double seconds, std::function<void()> step);
    void Drain();  // called by the frame loop
    size_t Pending() const { return ready_.size() + delayed_.size(); }
    void Clear();

private:
    struct Delayed {
        Ticks due;
        std::function<void()> step;
    };
    const Time& time_;
    std::vector<std::function<void()>> ready_;
    std::vector<std::function<void()>> running_;
    std::vector<Delayed> delayed_;
};

}  // namespace Engine
