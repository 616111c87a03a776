/*
 * Holds steps in ready_ and delayed_ and runs the due ones in Drain, each through Guard::Run.
 * Delays are measured in real ticks, both when posted and when drained. Clear empties both lists
 * but leaves a pass under way to finish.
 */
#include "engine/MainQueue.h"

#include <cmath>

#include "engine/Guard.h"

namespace Engine {

MainQueue::MainQueue(const Time& time) : time_(time) {}

void MainQueue::Post(std::function<void()> step) { ready_.push_back(std::move(step)); }

void MainQueue::PostDelayed(double seconds, std::function<void()> step) {
    // 0.0004 s gives 0.4, rounds to 0 and runs here; 0.0016 s becomes 2 ms.
    const double ms = std::round(seconds * 1000.0);
    if (ms <= 0.0) {
        Guard::Run("a queue step", step);
        return;
    }
    delayed_.push_back({time_.RealTicks() + ToTicks(ms / 1000.0), std::move(step)});
}

void MainQueue::Drain() {
    // Due delayed steps join this pass in the order they were posted.
    if (!delayed_.empty()) {
        const Ticks now = time_.RealTicks();
        size_t kept = 0;
        for (size_t i = 0; i < delayed_.size(); ++i) {
            if (delayed_[i].due <= now) ready_.push_back(std::move(delayed_[i].step));
            else delayed_[kept++] = std::move(delayed_[i]);
        }
        delayed_.resize(kept);
    }
    if (ready_.empty()) return;
    // Steps run from running_, so one that posts appends to ready_ without disturbing this loop.
    running_.swap(ready_);
    for (auto& step : running_) Guard::Run("a queue step", step);
    running_.clear();
}

void MainQueue::Clear() {
    ready_.clear();
    delayed_.clear();
}

}  // namespace Engine
