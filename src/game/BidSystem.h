#pragma once
#include <cstdint>
#include <vector>

#include "engine/Routine.h"
#include "framework/GameSystem.h"
#include "framework/SystemInterfaces.h"
#include "game/BidSystemScreen.h"

class Bot;
class BotsUI;

// The auction of the Bid state. The player opens at one bid step; each bots' turn (at the
// opening and after every raise of the player) waits 2 s of game time and lets at most one bot
// raise by one step. A turn without a raise wins the garage at the current bid; skipping gives
// up without paying.
class BidSystem : public Tamrin::GameSystemWithScreen<BidSystemScreen>, public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override {
        return Tamrin::ERecords::Player | Tamrin::ERecords::Game;
    }
    void OnInit() override;
    Engine::Routine Bid();                 // one bots' turn
    bool TryGetBotToBid(const Bot*& bot);  // the bot that raises in this turn, if any
    void Raise();                          // the raise button
    void Skip();                           // the skip button
    void OnBidWin();

    int32_t currentBid() const { return _currentBid; }
    int32_t iteration() const { return _iteration; }
    const Bot* lastRaise() const { return _lastRaise; }
    // Game seconds until the pending bots' turn ends, 0 when none is pending: for its display.
    double BotsTurnLeft() const;

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    BotsUI* _botsUI() const;  // the screen's bidder panels
    int32_t BidCost() const;
    int32_t NextBid() const;  // the bid a raise would make, saturated at the largest int32

    void StartBotsTurn();

    int32_t _currentBid = 0;
    double turnEnds_ = -1.0;  // game time the pending bots' turn ends; negative: none
    int32_t _iteration = 0;  // raises so far, the bots' and the player's; the opening is none
    const Bot* _lastRaise = nullptr;  // an element of game->bots; outlives a raise of the player
    // Won or given up. A press after that changes nothing: a second skip during the departure
    // flight would start a second flight, and a raise would start a bots' turn that could
    // still end in a win and charge the price.
    bool over_ = false;
    std::vector<const Bot*> candidates_;  // reused by every turn
};
