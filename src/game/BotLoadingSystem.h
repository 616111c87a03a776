#pragma once
#include <cstdint>

#include "framework/GameSystem.h"

// Loading: creates the round's computer bidders with ids 0 .. _botCount - 1.
class BotLoadingSystem : public Tamrin::GameSystem, public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override { return Tamrin::ERecords::Game; }
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override;
    int32_t BotCount() const { return _botCount; }

private:
    int32_t _botCount = 0;  // at most the auction display's bot panels; below 0 means none
};
