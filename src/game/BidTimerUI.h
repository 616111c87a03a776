#pragma once
#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

// A countdown display for up to 10 seconds: a fill bar and "00:" with two digits.
class BidTimerUI : public Engine::Component {
public:
    void SetTimer(float timer);  // seconds left, 0..10

    void Awake() override;  // names a missing part

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Image> _slider;
    Engine::Ref<Engine::Text> _text;
};
