/*
 * Lowers the time left without stopping at zero, then announces the new value.
 */
#include "game/Timer.h"

void Timer::UpdateTimer(float time) {
    cdLeft -= time;
    TimerUpdated.Raise(cdLeft);
}
