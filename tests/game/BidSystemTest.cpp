#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AuctionFixture.h"
#include "engine/Random.h"
#include "records/Bot.h"

using namespace AuctionTest;

namespace {

// What the player sees of the raise button.
struct Look {
    std::string caption;
    bool interactable;
    std::string picture;
    std::string reason = "";  // beside the button
    bool operator==(const Look&) const = default;
};

void PrintTo(const Look& look, std::ostream* os) {
    *os << "{\"" << look.caption << "\", " << look.interactable << ", \"" << look.picture << "\", \"" << look.reason
        << "\"}";
}

class BidSystemTest : public AuctionFixture {
protected:
    Look RaiseLook() {
        return {Caption(), RaiseButton().interactable, RaiseButton().Picture(),
                Find("Canvas/BidPanel/Content/Reason")->GetComponent<Engine::Text>()->text};
    }
    int LastRaiserId() { return Auction().lastRaise() ? Auction().lastRaise()->id() : -1; }
};

}  // namespace

TEST_F(BidSystemTest, WithoutBotsThePlayerWinsTheOpeningBidTwoSecondsLater) {
    Open(150, 0, 1000);
    EXPECT_EQ(Auction().currentBid(), 150);

    Wait(2.0 - kFrame);
    EXPECT_EQ(Current(), EGamestate::Bid);
    EXPECT_EQ(Player().moneyCount(), 1000);

    tw.Frame(kFrame);
    EXPECT_EQ(Current(), EGamestate::GarageBuyResult);
    EXPECT_EQ(Player().moneyCount(), 850);
    EXPECT_EQ(Game().payed, 150);
}

TEST_F(BidSystemTest, OneBotRaisesAtTwoSecondsAndThePlayerWinsTwoSecondsAfterRaisingBack) {
    Open(100, 1, 1000);
    Wait(2.0 - kFrame);
    EXPECT_EQ(Auction().currentBid(), 100);
    tw.Frame(kFrame);
    EXPECT_EQ(Auction().currentBid(), 200);
    EXPECT_EQ(Auction().iteration(), 1);
    EXPECT_EQ(Auction().lastRaise(), &Game().bots[0]);
    EXPECT_EQ(Slots().front(), "Bot0");

    // A bot lead never ends the auction by itself.
    Wait(5.0);
    EXPECT_EQ(Current(), EGamestate::Bid);

    RaiseButton().Click();
    EXPECT_EQ(Auction().currentBid(), 300);
    EXPECT_EQ(Auction().iteration(), 2);
    EXPECT_EQ(Slots().front(), "Player");
    // The only bot raised last, so this turn has no candidate.
    Wait(2.0 - kFrame);
    EXPECT_EQ(Current(), EGamestate::Bid);
    tw.Frame(kFrame);
    EXPECT_EQ(Current(), EGamestate::GarageBuyResult);
    EXPECT_EQ(Player().moneyCount(), 700);
    EXPECT_EQ(Game().payed, 300);
    EXPECT_TRUE(log.Contains("State changed to GarageBuyResult!"));
}

// The bots answer on the frame their two seconds end, at any frame delta that divides them.
class BidSystemFrameDeltaTest : public BidSystemTest, public ::testing::WithParamInterface<double> {};

TEST_P(BidSystemFrameDeltaTest, TheBotsTurnEndsOnTheFrameItsTwoSecondsEnd) {
    const double delta = GetParam();
    const int frames = static_cast<int>(std::lround(2.0 / delta));
    Open(100, 1, 1000);
    tw.Frames(frames - 1, delta);
    EXPECT_EQ(Auction().currentBid(), 100) << "frame " << frames - 1;
    tw.Frame(delta);
    EXPECT_EQ(Auction().currentBid(), 200) << "frame " << frames;
}

INSTANTIATE_TEST_SUITE_P(FrameDeltas, BidSystemFrameDeltaTest, ::testing::Values(1.0 / 60, 1.0 / 30, 0.1, 0.25));

TEST_F(BidSystemTest, RaiseButtonShowsTheNextBidOnlyWhileABotLeads) {
    const Look off{"RAISE", false, "Sprites/raise_off.png", "You lead"};
    Open(100, 1, 1000);
    EXPECT_EQ(RaiseLook(), off) << "opening";
    Wait(1.0);
    EXPECT_EQ(RaiseLook(), off) << "bots' turn pending";
    Wait(1.0);
    EXPECT_EQ(RaiseLook(), (Look{"RAISE\n$300", true, "Sprites/raise.png"})) << "bot leads";
    RaiseButton().Click();
    EXPECT_EQ(RaiseLook(), off) << "player raised";
    Wait(2.0);
    ASSERT_EQ(Current(), EGamestate::GarageBuyResult);
    EXPECT_EQ(RaiseLook(), off) << "won";
}

TEST_F(BidSystemTest, SkipShowsTheNextBidWithoutTheMoneyTest) {
    Open(100, 1, 250);
    Wait(2.0);
    EXPECT_EQ(RaiseLook(), (Look{"RAISE", false, "Sprites/raise_off.png", "Not enough money"})) << "300 is past 250";
    SkipButton().Click();
    EXPECT_EQ(RaiseLook(), (Look{"RAISE\n$300", true, "Sprites/raise.png"}));
}

// A raise needs strictly more money than the bid it makes, although the button already offers
// it when the money equals that bid.
TEST_F(BidSystemTest, RaiseNeedsMoreMoneyThanTheNextBid) {
    struct Case {
        int32_t money;
        bool buttonActive;
        bool accepted;
    } cases[] = {{299, false, false}, {300, true, false}, {301, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        Load(AuctionScene());
        Open(100, 1, c.money);
        Wait(2.0);
        ASSERT_EQ(Auction().currentBid(), 200);
        EXPECT_EQ(RaiseButton().interactable, c.buttonActive);

        Auction().Raise();  // what the button does, whatever its state
        EXPECT_EQ(Auction().currentBid(), c.accepted ? 300 : 200);
        EXPECT_EQ(Auction().iteration(), c.accepted ? 2 : 1);
        Wait(2.0);
        EXPECT_EQ(Current(), c.accepted ? EGamestate::GarageBuyResult : EGamestate::Bid);
        EXPECT_EQ(Player().moneyCount(), c.accepted ? c.money - 300 : c.money);
    }
}

// A skip just before a pending bots' turn would end it must not let that turn win the garage
// and charge the price during the departure flight; the round restarts 0.5 s after the skip,
// once, with the money unchanged.
TEST_F(BidSystemTest, SkipNeverCharges) {
    struct Case {
        const char* name;
        int bots;
        bool playerRaisesFirst;
    } cases[] = {{"opening, no bots", 0, false}, {"after the player's raise", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(AuctionScene());
        Open(100, c.bots, 1000);
        if (c.playerRaisesFirst) {
            Wait(2.0);
            RaiseButton().Click();
        }
        const int32_t bid = Auction().currentBid();
        const int loads = tw.World().SceneLoadCount();
        Wait(2.0 - kFrame);
        SkipButton().Click();
        // Presses during the departure flight change nothing.
        RaiseButton().Click();
        SkipButton().Click();
        Wait(0.5 - kFrame);
        EXPECT_EQ(Current(), EGamestate::Bid);
        EXPECT_EQ(Auction().currentBid(), bid);
        EXPECT_EQ(Player().moneyCount(), 1000);
        EXPECT_EQ(Game().payed, 0);

        tw.Frame(kFrame);
        EXPECT_EQ(tw.World().SceneLoadCount(), loads + 1);
        Wait(1.0);
        EXPECT_EQ(tw.World().SceneLoadCount(), loads + 1) << "one flight, one restart";
        EXPECT_EQ(Current(), EGamestate::GarageSelecting);
        EXPECT_EQ(Player().moneyCount(), 1000) << "the saved record of the new round";
    }
}

// The first seed from 1 on whose first draws satisfy `fits`.
template <class Fits>
uint32_t SeedWhere(Fits fits) {
    for (uint32_t seed = 1;; ++seed) {
        Engine::Random::Seed(seed);
        const float r1 = Engine::Random::Value();
        const float r2 = Engine::Random::Value();
        if (fits(r1, r2)) return seed;
    }
}

// The bots' turn leaves out the latest raiser, walks the others last first, and draws once per
// candidate until a draw falls below 0.5 / raise counter. The seeds put the draws just beside
// the threshold, so a turn that reorders, skips a draw or moves the threshold picks otherwise.
TEST_F(BidSystemTest, BotsTurnDrawsOncePerCandidateLastCandidateFirst) {
    auto near = [](float r, float from, float to) { return r >= from && r < to; };
    // Raise counter 0: the first candidate raises whatever it draws.
    const uint32_t high = SeedWhere([](float r1, float) { return r1 > 0.99f; });
    Load(AuctionScene());
    Open(100, 3, 100000);
    Engine::Random::Seed(high);
    Wait(2.0);
    EXPECT_EQ(LastRaiserId(), 2);

    // After the player's raise the counter is 2: candidates Bot1 then Bot0, each below 0.25.
    struct Case {
        const char* name;
        uint32_t seed;
        int raiser;  // -1: nobody, the player wins
    } cases[] = {
        {"first draw just below",
         SeedWhere([&](float r1, float) { return near(r1, 0.22f, 0.25f); }), 1},
        {"second draw just below", SeedWhere([&](float r1, float r2) {
             return near(r1, 0.25f, 0.28f) && near(r2, 0.22f, 0.25f);
         }),
         0},
        {"both just above", SeedWhere([&](float r1, float r2) {
             return near(r1, 0.25f, 0.3f) && near(r2, 0.25f, 0.3f);
         }),
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(AuctionScene());
        Open(100, 3, 100000);
        Wait(2.0);
        RaiseButton().Click();
        Engine::Random::Seed(c.seed);
        Wait(2.0);
        if (c.raiser < 0) {
            EXPECT_EQ(Current(), EGamestate::GarageBuyResult);
            EXPECT_EQ(Game().payed, 300);
        } else {
            EXPECT_EQ(Current(), EGamestate::Bid);
            EXPECT_EQ(LastRaiserId(), c.raiser);
            EXPECT_EQ(Auction().currentBid(), 400);
        }
    }
}

// Bids stop at the largest int32 instead of wrapping, and no money can exceed that, so a raise
// there is refused.
TEST_F(BidSystemTest, BidsSaturateInsteadOfWrapping) {
    constexpr int32_t kMax = 2147483647;
    Open(kMax / 2 + 1, 1, kMax);
    Wait(2.0);
    EXPECT_EQ(Auction().currentBid(), kMax);
    EXPECT_EQ(Caption(), "RAISE\n$2147483647");  // the next bid equals the money: offered
    Auction().Raise();
    EXPECT_EQ(Auction().currentBid(), kMax);
    EXPECT_EQ(Auction().iteration(), 1);
}

// What a bots' turn display reads: the time left runs from 2 s to 0 while a turn is pending,
// starts over at each raise of the player, and is 0 while a bot leads and after a skip.
TEST_F(BidSystemTest, TheBotsTurnLeftRunsDownWhileATurnIsPending) {
    Open(100, 1, 1000);
    EXPECT_NEAR(Auction().BotsTurnLeft(), 2.0, 1e-9) << "the opening turn";
    Wait(0.5);
    EXPECT_NEAR(Auction().BotsTurnLeft(), 1.5, 1e-9);
    Wait(1.5);
    EXPECT_EQ(Auction().BotsTurnLeft(), 0.0) << "a bot raised and leads: nothing pending";
    RaiseButton().Click();
    EXPECT_NEAR(Auction().BotsTurnLeft(), 2.0, 1e-9) << "the player's raise starts a turn";
    Wait(1.0);
    EXPECT_NEAR(Auction().BotsTurnLeft(), 1.0, 1e-9);
    SkipButton().Click();
    EXPECT_EQ(Auction().BotsTurnLeft(), 0.0) << "a skip ends the auction";
    EXPECT_FALSE(Find("Canvas/BidPanel/Content")->ActiveSelf()) << "the auction leaves with the flight";
}
