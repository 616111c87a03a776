#pragma once
#include "framework/GameSystem.h"

// Round start (in Loading, before the garage loading): a player with no money gets kFloorMoney,
// the money label is told the money, and the round's starting money is recorded.
class MoneyCountSystem : public Tamrin::GameSystem, public Tamrin::IIniting {
public:
    static constexpr int32_t kFloorMoney = 1000;
    Tamrin::ERecords NeededRecords() const override {
        return Tamrin::ERecords::Player | Tamrin::ERecords::Game;
    }
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Tamrin::GameSystem>(*this); }
};
