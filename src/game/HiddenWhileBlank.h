#pragma once
#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class Text;
}

// Keeps its panel out of sight while a label inside it has nothing to say, and pops it in when the
// label first fills: the money pill stays hidden on the title screen until the round announces
// the money, instead of showing as an empty frame.
class HiddenWhileBlank : public Engine::Component {
public:
    void Awake() override;
    void Update() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Text> _text;
    bool shown_ = false;
};
