/*
 * Goes on waiting at exactly zero, in step with Timer::isReady.
 */
#include "game/WaitForTimer.h"

bool WaitForTimer::keepWaiting() const {
    return _timer->left() >= 0.0f;
}
