#pragma once
#include "engine/Component.h"
#include "engine/Handle.h"

class BidSystem;
namespace Engine {
class Image;
}

// The bots' turn made visible: a bar that runs down over the 2 s a turn waits, hidden when no
// turn is pending, so the player sees the bots are thinking and how long is left to raise.
class BotsTurnBar : public Engine::Component {
public:
    void Awake() override;
    void Update() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<BidSystem> _auction;
    Engine::Ref<Engine::Image> _fill;
};
