/*
 * Runs an auction as a chain of timed bots' turns. The opening bid starts the first turn; Bid
 * waits, then either raises for a bot and leaves the next move to the player, or finds no bidder
 * and charges the player in OnBidWin. Raise starts the next turn, while Skip ends the auction
 * unpaid. Both endings set over_, after which the button handlers return at once.
 */
#include "game/BidSystem.h"

#include <algorithm>
#include <limits>

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "game/BotsUI.h"
#include "game/Garage.h"
#include "game/SystemGuards.h"
#include "records/Bot.h"
#include "records/PlayerData.h"

namespace {

// Shared by the wait in Bid and the end time in StartBotsTurn, so the displayed countdown matches
// the real wait.
constexpr double kBotsTurnSeconds = 2.0;
// Why RAISE is locked, shown beside it: the player's own bid cannot be raised, and a bid past the
// money cannot be made.
constexpr std::string_view kYouLead = "You lead";
constexpr std::string_view kNotEnoughMoney = "Not enough money";

}  // namespace

void BidSystem::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::GameSystemWithScreen<BidSystemScreen>>(*this);
    v("_currentBid", _currentBid);
    v("_iteration", _iteration);
}

BotsUI* BidSystem::_botsUI() const {
    return screen ? screen->botsUI() : nullptr;
}

int32_t BidSystem::BidCost() const {
    return RoundGarage(*game, *this).bidCost();
}

int32_t BidSystem::NextBid() const {
    // Added in 64 bits, so the sum cannot overflow before SaturateMoney brings it back into int32.
    return Tamrin::SaturateMoney(int64_t{_currentBid} + BidCost());
}

void BidSystem::OnInit() {
    RequiredPanel(screen, *this);
    _currentBid = BidCost();
    if (BotsUI* ui = _botsUI()) ui->ShowPlayerBid(_currentBid);
    screen->DisableButton();
    screen->ShowLockReason(kYouLead);
    StartBotsTurn();
    if (Engine::Button* raise = screen->raiseButton())
        raise->AddListener(Engine::WhileAlive(this, &BidSystem::Raise));
    if (Engine::Button* skip = screen->skipButton())
        skip->AddListener(Engine::WhileAlive(this, &BidSystem::Skip));
}

void BidSystem::StartBotsTurn() {
    turnEnds_ = Engine::World::Current().GetTime().GameTime() + kBotsTurnSeconds;
    StartRoutine(Bid());
}

double BidSystem::BotsTurnLeft() const {
    // Skip stops the routine without resetting turnEnds_, so over_ has to be tested as well.
    if (over_ || turnEnds_ < 0.0) return 0.0;
    return std::max(0.0, turnEnds_ - Engine::World::Current().GetTime().GameTime());
}

Engine::Routine BidSystem::Bid() {
    co_await Engine::WaitSeconds(kBotsTurnSeconds);
    // Cleared once the wait is over: while the player decides after a bot's raise, no turn is
    // pending.
    turnEnds_ = -1.0;
    const Bot* bot = nullptr;
    if (!TryGetBotToBid(bot)) {
        OnBidWin();
        co_return;
    }
    _iteration += 1;
    // NextBid depends on _currentBid, so the calls below price the player's answer. With a step of
    // 100 and a bid of 100, the bot bids 200 and the button offers 300.
    _currentBid = NextBid();
    // Goes before the money check, because EnableButton clears the lock reason and rewrites the
    // caption that the locked case then replaces.
    screen->EnableButton(NextBid());
    if (NextBid() > player->moneyCount()) {
        screen->DisableButton();
        screen->ShowLockReason(kNotEnoughMoney);
    }
    _lastRaise = bot;
    if (BotsUI* ui = _botsUI()) ui->ShowBid(*bot, _currentBid);
}

bool BidSystem::TryGetBotToBid(const Bot*& bot) {
    candidates_.clear();
    // The bot that raised last sits out this turn. A lone bot therefore raises at most once, and
    // the turn after it has no candidates and is won by the player.
    for (const Bot& candidate : game->bots)
        if (&candidate != _lastRaise) candidates_.push_back(&candidate);
    // ListExtentions::Shuffle's order (the last candidate first, the others after it in
    // theirs), made in place so that a turn allocates nothing.
    if (!candidates_.empty())
        std::rotate(candidates_.begin(), candidates_.end() - 1, candidates_.end());
    // The first turn has raise counter 0: a threshold of infinity, so its first candidate raises.
    const float threshold = _iteration == 0 ? std::numeric_limits<float>::infinity()
                                            : 0.5f / static_cast<float>(_iteration);
    // Each candidate draws separately and the first draw below the threshold raises. After a bot's
    // and a player's raise _iteration is 2 and the threshold 0.25; after another pair it is 0.125.
    for (const Bot* candidate : candidates_) {
        if (Engine::Random::Value() < threshold) {
            bot = candidate;
            return true;
        }
    }
    return false;
}

void BidSystem::Raise() {
    if (over_) return;
    const int32_t next = NextBid();
    if (player->moneyCount() <= next) return;
    // Must precede StartBotsTurn, or it would stop the new turn too.
    StopAllRoutines();
    StartBotsTurn();
    _iteration += 1;
    _currentBid = next;
    screen->DisableButton();
    screen->ShowLockReason(kYouLead);
    if (BotsUI* ui = _botsUI()) ui->ShowPlayerBid(_currentBid);
}

void BidSystem::OnBidWin() {
    over_ = true;
    // Turns start only from the opening or the player's raise, so the bid charged here is the
    // player's own.
    player->moneyCount(Tamrin::SaturateMoney(int64_t{player->moneyCount()} - _currentBid));
    game->payed = _currentBid;
    Tamrin::Bootstrap::ChangeGameState(Tamrin::EGamestate::GarageBuyResult);
}

void BidSystem::Skip() {
    if (over_) return;
    over_ = true;
    // A turn still waiting would otherwise go on to OnBidWin and charge a player who gave up.
    StopAllRoutines();
    screen->EnableButton(NextBid());
    // The auction is over: its panel leaves with it rather than hanging over the flight.
    screen->Close();
    RoundGarage(*game, *this).MoveCamera();
}
