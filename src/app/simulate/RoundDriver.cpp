#include "app/simulate/RoundDriver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "analytics/AnalyticsTypes.h"
#include "app/Types.h"
#include "app/simulate/Policy.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/Signal.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "framework/RoundView.h"
#include "game/BidSystem.h"
#include "game/BidSystemScreen.h"
#include "game/BotsUI.h"
#include "game/Garage.h"
#include "game/GarageItem.h"
#include "game/GarageSelectingScreen.h"
#include "game/ResultScreen.h"
#include "records/GameData.h"
#include "records/MoneyCountChangedSignal.h"
#include "records/PlayerData.h"
#include "services/PoolingSystem.h"
#include "ui/UIManager.h"

namespace App::Sim {
namespace {

using Tamrin::EGamestate;

// A phase the game should leave in a few seconds of game time; one that has not left after
// this long is stuck (a scene that never moves on), and the round is restarted.
constexpr double kPhaseLimitSeconds = 30.0;

std::string TemplateName(const std::string& copyName) {
    std::string name = copyName;
    constexpr std::string_view clone = "(Clone)";
    for (size_t at = name.find(clone); at != std::string::npos; at = name.find(clone)) name.erase(at, clone.size());
    return name;
}

EGamestate CurrentState() { return Tamrin::RoundView::State(); }

void ResetProcessState() {
    Tamrin::RoundView::StartAfresh();
    Tamrin::PoolingSystem::Reset();
    ResetAnalyticsForTests();
}

}  // namespace

struct PlayerRun::Impl {
    PlayerSetup setup;
    Engine::Log::LogCapture log;  // the game's lines stay off the terminal; errors are counted
    std::unique_ptr<Engine::HeadlessWorld> driver;
    PlayerRandom random;
    std::unique_ptr<Policy> policy;
    int floorFirings = 0;
    int roundId = 0;  // a listener of an earlier round that a scene never cleared counts nothing
    int phaseFrames = 0;  // kPhaseLimitSeconds in frames

    // Found once per round.
    std::shared_ptr<Tamrin::PlayerData> player;
    std::shared_ptr<Tamrin::GameData> game;
    Garage* garage = nullptr;
    BidSystem* bidSystem = nullptr;
    Engine::Button* bid = nullptr;
    Engine::Button* pass = nullptr;
    Engine::Button* raise = nullptr;
    Engine::Button* skip = nullptr;
    Engine::Button* next = nullptr;
    std::vector<Engine::Ref<GarageItem>> saleOrder;

    explicit Impl(const PlayerSetup& s) : setup(s), random(uint64_t{s.seed} * 0x9E3779B97F4A7C15ull + 1) {}

    // Frames until `done` holds; false when the phase is stuck.
    template <class Done>
    bool RunUntil(Done&& done) {
        return driver->RunUntil(std::forward<Done>(done), phaseFrames);
    }
    static void Press(Engine::Button* button) {
        if (button) button->Click();
    }

    // The round's objects, after its load has reached the garage choice.
    std::string FindRound() {
        player = Tamrin::RoundView::Record<Tamrin::PlayerData>();
        game = Tamrin::RoundView::Record<Tamrin::GameData>();
        if (!player || !game) return "the scene has no player record or round record";
        garage = game->currentGarage.Get();
        if (!garage) return "the round has no garage";
        auto* choice = Tamrin::UIManager::GetUIScreen<GarageSelectingScreen>();
        auto* auction = Tamrin::UIManager::GetUIScreen<BidSystemScreen>();
        auto* result = Tamrin::UIManager::GetUIScreen<ResultScreen>();
        if (!choice || !auction || !result) return "the scene lacks the garage choice, auction or result screen";
        bid = choice->bidButton();
        pass = choice->passButton();
        raise = auction->raiseButton();
        skip = auction->skipButton();
        next = result->restartButton();
        bidSystem = &Tamrin::Bootstrap::GetSystem<BidSystem>();
        return {};
    }

    Offer SeenOffer(int32_t currentBid) const {
        Offer o;
        o.money = player->moneyCount();
        o.bidStep = garage->bidCost();
        o.value = garage->itemTotalCost();
        o.currentBid = currentBid;
        o.nextBid = Tamrin::SaturateMoney(int64_t{currentBid} + o.bidStep);
        return o;
    }

    // The auction, from the press of bid to a win or a skip.
    EOutcome Auction(RoundRecord& record) {
        int32_t seen = bidSystem->currentBid();
        const bool settled = RunUntil([&] {
            if (CurrentState() != EGamestate::Bid) return true;
            const int32_t now = bidSystem->currentBid();
            if (now == seen) return false;
            // A bot has raised: the player answers.
            if (policy->Raises(SeenOffer(now))) {
                Press(raise);
                if (bidSystem->currentBid() != now) {  // the game took the raise
                    seen = bidSystem->currentBid();
                    return false;
                }
            }
            record.finalBid = now;
            Press(skip);
            return true;
        });
        if (!settled) return EOutcome::Stuck;
        if (record.finalBid) return EOutcome::Skipped;
        record.finalBid = game->payed;
        return EOutcome::Won;
    }

    // The sale: the shown items in the sale's order, one tap each, until the result shows.
    bool Sale() {
        if (!RunUntil([] { return CurrentState() == EGamestate::ItemSelecting; })) return false;
        // Held by handle: a tap on one item may sell another standing in front of it.
        saleOrder.clear();
        for (const Engine::Ref<GarageItem>& entry : garage->garageItems())
            if (entry) saleOrder.push_back(entry);
        if (setup.sale == ESale::Highest) {
            std::stable_sort(saleOrder.begin(), saleOrder.end(), [](const auto& a, const auto& b) {
                return a.Get()->cost() > b.Get()->cost();
            });
        } else {
            for (size_t i = saleOrder.size(); i > 1; --i)
                std::swap(saleOrder[i - 1], saleOrder[random.Below(uint32_t(i))]);
        }
        for (const Engine::Ref<GarageItem>& item : saleOrder) {
            if (CurrentState() != EGamestate::ItemSelecting) break;
            if (GarageItem* alive = item.Get(); alive) driver->TapAt(&alive->Owner());
        }
        return RunUntil([] { return CurrentState() == EGamestate::Result; });
    }

    void Restart() {
        try {
            Tamrin::RoundView::Restart(0);
        } catch (const std::exception& e) {
            Engine::Log::Error("simulate: the stuck round's restart failed: {}", e.what());
        }
    }
};

PlayerRun::PlayerRun(const PlayerSetup& setup) : impl_(std::make_unique<Impl>(setup)) {
    Impl& s = *impl_;
    ResetProcessState();
    RegisterAllTypes();
    Engine::Platform::SetDataDir(setup.dataDir);
    s.policy = MakePolicy(setup.policy, s.random);
    s.phaseFrames = int(std::ceil(kPhaseLimitSeconds / setup.frameStep));
    Engine::HeadlessSetup headless;
    headless.assetsRoot = setup.assetsRoot;
    headless.buildScenes = setup.buildScenes;
    headless.dataDir = setup.dataDir;
    headless.seed = setup.seed;
    headless.frameStep = setup.frameStep;
    // No rule of the game runs on the physics step (taps cast their rays against the colliders
    // as they stand), so one step a frame does: at the default 0.02 s it would cost more than
    // the rest of the frame.
    headless.fixedStep = float(setup.frameStep);
    s.driver = std::make_unique<Engine::HeadlessWorld>(headless);
    if (!s.driver->StoreError().empty()) {
        error_ = s.driver->StoreError();
        return;
    }
    if (!s.driver->World().LoadSceneNow(0)) {
        const auto errors = s.log.Errors();
        error_ = "scene " + setup.buildScenes[0] + " did not load" + (errors.empty() ? "" : ": " + errors.back());
    }
}

PlayerRun::~PlayerRun() {
    if (impl_) impl_->driver.reset();
    Engine::Signals::Get<MoneyCountChangedSignal>().RemoveAllListeners();
    ResetProcessState();
}

RoundRecord PlayerRun::PlayRound() {
    Impl& s = *impl_;
    RoundRecord record;
    const int loads = s.driver->World().SceneLoadCount();
    auto reloaded = [&] { return s.driver->World().SceneLoadCount() != loads; };
    try {
        if (!s.RunUntil([] { return CurrentState() == EGamestate::GarageSelecting; }))
            throw std::runtime_error("the round never reached the garage choice");
        if (std::string problem = s.FindRound(); !problem.empty()) throw std::runtime_error(problem);
        record.garage = TemplateName(s.garage->Owner().Name());
        record.bidStep = s.garage->bidCost();
        record.value = s.garage->itemTotalCost();
        record.moneyStart = s.game->initMoneyCount;
        s.floorFirings = 0;
        // The money label clears the signal at every load, and with it this round's listener.
        Engine::Signals::Get<MoneyCountChangedSignal>().AddListener([&s, id = ++s.roundId](int32_t written) {
            if (id == s.roundId && written < 1) ++s.floorFirings;
        });

        bool bidding = s.policy->Bids(s.SeenOffer(0));
        if (bidding) {
            Impl::Press(s.bid);
            bidding = CurrentState() == EGamestate::Bid;  // a bid button out of reach takes no press
        }
        if (!bidding) {
            Impl::Press(s.pass);
            record.outcome = EOutcome::Passed;
        } else {
            record.outcome = s.Auction(record);
            if (record.outcome == EOutcome::Won) {
                if (s.Sale()) Impl::Press(s.next);
                else record.outcome = EOutcome::Stuck;
            }
        }
        if (record.outcome == EOutcome::Stuck || !s.RunUntil(reloaded)) {
            record.outcome = EOutcome::Stuck;
            if (!reloaded()) s.Restart();
            s.RunUntil(reloaded);
        }
        record.moneyEnd = s.player->moneyCount();
    } catch (const std::exception& e) {
        error_ = e.what();
    }
    record.floorFirings = s.floorFirings;
    for (const Engine::Log::Line& line : s.log.Lines()) {
        // The session analytics find no collector on a designer's machine; that is no fault of the scene.
        if (line.level != Engine::Log::ELevel::Error || line.text.find("Failed to ping") != std::string::npos) continue;
        ++record.errors;
        if (firstGameError_.empty()) firstGameError_ = line.text;
    }
    s.log.Clear();
    return record;
}

}  // namespace App::Sim
