#pragma once
#include "framework/GameSystem.h"
#include "game/GarageSelectingScreen.h"
#include "records/ChoiceResult.h"

// Acts on the player's answer to the round's garage: a bid starts the auction when the money
// covers the bid step; a pass takes the fee, saves and flies the camera away to the next round.
class GarageSelectSystem : public Tamrin::GameSystemWithScreen<GarageSelectingScreen>,
                           public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override {
        return Tamrin::ERecords::Player | Tamrin::ERecords::Config | Tamrin::ERecords::Game;
    }
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Tamrin::GameSystemWithScreen<GarageSelectingScreen>>(*this);
    }

private:
    void OnChoice(ChoiceResult result);
    void OnBid();
    void OnPass();

    bool passed_ = false;  // the departure flight is under way; the round's answer is given
};
