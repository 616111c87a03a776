/*
 * Plays the garage choice in a loaded round, by button clicks and by dispatching ChoiceSignal
 * directly, and reads the outcome from the game state, the player's money and the stored record. A
 * bid needs money for the bid step and moves the round on to Bid; a pass takes a fee, saves and
 * leads to a restart after a flight. Once a pass is taken, further choices must have no effect
 * during that flight.
 */
#include <gtest/gtest.h>

#include <string>

#include "RoundFixture.h"
#include "engine/Signal.h"
#include "engine/Ui.h"
#include "records/ChoiceSignal.h"

namespace {

using RoundTest::RoundFixture;
using Tamrin::EGamestate;

// Compared with the store as one exact string, so key order and spacing matter as much as the
// values; both flags are expected false.
std::string Record(int money) {
    return R"({"_moneyCount":)" + std::to_string(money) +
           R"(,"offer":{"itemID":0,"reset":false},"showIntro":false,"showTutorial":false})";
}

class GarageSelectSystemTest : public RoundFixture {
protected:
    Engine::Button& Button(const char* name) {
        return *Get<Engine::Button>(std::string("Canvas/GarageSelectingScreen/Content/") + name);
    }
    std::string BidPicture() { return Button("Bid").Picture(); }
    static void Dispatch(ChoiceResult result) {
        Engine::Signals::Get<ChoiceSignal>().Dispatch(result);
    }
};

TEST_F(GarageSelectSystemTest, BiddingTakesMoneyOfAtLeastTheBidStep) {
    struct Case {
        int money;
        bool canBid;
    } cases[] = {{100, true}, {99, false}, {1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        LoadRound({.money = c.money, .bidCost = 100});
        ASSERT_EQ(Current(), EGamestate::GarageSelecting);
        EXPECT_TRUE(Find("Canvas/GarageSelectingScreen/Content")->ActiveSelf());
        EXPECT_EQ(Button("Bid").interactable, c.canBid);
        EXPECT_EQ(BidPicture(), c.canBid ? "Sprites/bid.png" : "Sprites/bid_off.png");
        EXPECT_EQ(Button("Bid").CurrentColor(), Button("Bid").normalColor)
            << "the disabled picture is not greyed out a second time";
        EXPECT_TRUE(Button("Pass").interactable) << "passing is always possible";

        Button("Bid").Click();
        EXPECT_EQ(Current(), c.canBid ? EGamestate::Bid : EGamestate::GarageSelecting);
        if (c.canBid) continue;
        // The button is already off at 99, so only a direct dispatch shows that the money is
        // checked behind it as well.
        Dispatch(ChoiceResult::Bid);  // a bid that does not come from the button
        EXPECT_EQ(Current(), EGamestate::GarageSelecting);
        EXPECT_EQ(Player().moneyCount(), c.money);
    }
}

TEST_F(GarageSelectSystemTest, PassingTakesTheFeeAndSavesTheMoney) {
    struct Case {
        int money, left;
    } cases[] = {
        {1000, 950},
        {50, 1000},  // down to nothing: the floor gives 1000
        {51, 1},
    };
    // The fee here is 50: 1000 leaves 950, and 51 leaves 1, the smallest remainder that is kept as
    // it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        LoadRound({.money = c.money});
        Button("Pass").Click();
        EXPECT_EQ(Player().moneyCount(), c.left);
        EXPECT_EQ(Stored(), Record(c.left));
        EXPECT_EQ(Current(), EGamestate::GarageSelecting) << "a pass changes no state";
        ExpectOneRestartAfterTheFlight();
    }
}

TEST_F(GarageSelectSystemTest, PressesDuringTheDepartureFlightAreIgnored) {
    LoadRound({.money = 1000});
    Button("Pass").Click();
    EXPECT_FALSE(Find("Canvas/GarageSelectingScreen/Content")->ActiveSelf()) << "the choice leaves with the flight";
    Player().showIntro = true;  // would reach the store with a second save
    Button("Pass").Click();
    Button("Bid").Click();
    Dispatch(ChoiceResult::Pass);
    // A second pass accepted here would take the fee again and leave 900.
    EXPECT_EQ(Player().moneyCount(), 950);
    EXPECT_EQ(Stored(), Record(950));
    EXPECT_EQ(Current(), EGamestate::GarageSelecting);
    ExpectOneRestartAfterTheFlight();
}

TEST_F(GarageSelectSystemTest, AfterAReloadOneDispatchReachesTheChoiceOnce) {
    LoadRound({.money = 1000});
    ASSERT_TRUE(tw.World().LoadSceneNow(0));
    ASSERT_EQ(Current(), EGamestate::GarageSelecting);
    // The signal outlives the scene, so a listener left behind by the discarded one would make
    // this 2, and the pass below would take the fee twice.
    EXPECT_EQ(Engine::Signals::Get<ChoiceSignal>().ListenerCount(), 1u);
    Dispatch(ChoiceResult::Pass);
    EXPECT_EQ(Player().moneyCount(), 950);
}

}  // namespace
