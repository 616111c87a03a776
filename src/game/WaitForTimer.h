#pragma once
#include "engine/Routine.h"
#include "game/Timer.h"

// A routine wait that lasts until the timer is ready (its time left below zero):
//
//     co_await WaitForTimer(timer);
//
// The timer is read once a frame and must outlive the wait.
class WaitForTimer {
public:
    explicit WaitForTimer(const Timer& timer) : _timer(&timer) {}
    bool keepWaiting() const;  // time left is still 0 or more

    auto operator co_await() const {
        return Engine::WaitWhile([wait = *this] { return wait.keepWaiting(); });
    }

private:
    const Timer* _timer;
};
