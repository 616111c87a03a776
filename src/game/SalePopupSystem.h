#pragma once
#include <cstdint>

#include "engine/Handle.h"
#include "framework/GameSystem.h"
#include "framework/SystemInterfaces.h"

namespace Engine {
class SceneObject;
class Text;
}

// While items are sold: every rise of the money shows "+$N" where the player tapped, floating up
// for a moment, so a sale is seen to pay.
class SalePopupSystem : public Tamrin::GameSystem, public Tamrin::IIniting, public Tamrin::IUpdating {
public:
    Tamrin::ERecords NeededRecords() const override { return Tamrin::ERecords::Player; }
    void OnInit() override;
    void OnUpdate() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::SceneObject> _popup;  // a UI object anchored at the canvas's top left
    Engine::Ref<Engine::Text> _text;
    float _rise = 160.0f;  // reference pixels
    float _duration = 0.8f;
    int32_t lastMoney_ = 0;
};
