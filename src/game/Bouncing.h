#pragma once
#include "engine/Component.h"

// A pulse: the local scale swings between 1 and 1.25 with a period of 2*pi/3 s, starting at
// 1.125 and growing first.
class Bouncing : public Engine::Component {
public:
    void Update() override;
    void VisitFields(Engine::FieldVisitor& v) override { v("_t", _t); }

private:
    float _t = 0.0f;  // seconds of game time since creation
};
