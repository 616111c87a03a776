#pragma once
#include "framework/Event.h"

// A countdown in seconds that its owner advances by hand. It becomes ready only once the time
// left drops strictly below zero, so End() leaves it one positive update short of ready.
class Timer {
public:
    using UpdatedEvent = Tamrin::Event<Timer, float>;

    explicit Timer(float cd) : _coolDown(cd) {}

    bool isReady() const { return cdLeft < 0.0f; }
    float left() const { return cdLeft; }
    float value() const { return _coolDown; }

    UpdatedEvent TimerUpdated;  // the time left after each UpdateTimer

    void UpdateTimer(float time);
    void Reset() { cdLeft = _coolDown; }
    void End() { cdLeft = 0.0f; }

private:
    float _coolDown;
    float cdLeft = 0.0f;
};
