#pragma once
#include "framework/GameSystem.h"
#include "game/GarageResultScreen.h"

// Fills the purchase result with the price just paid and the garage's real value.
class GarageBuyResultSystem : public Tamrin::GameSystemWithScreen<GarageResultScreen>,
                              public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override { return Tamrin::ERecords::Game; }
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Tamrin::GameSystemWithScreen<GarageResultScreen>>(*this);
    }
};
