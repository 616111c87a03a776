#pragma once
#include "framework/GameSystem.h"

// Shows the round's bid step on the scene's first GarageCostUI. Needs the round's garage, so it
// belongs to a state after the garage loading (the garage choice).
class GarageCostUISystem : public Tamrin::GameSystem, public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override { return Tamrin::ERecords::Game; }
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Tamrin::GameSystem>(*this); }
};
