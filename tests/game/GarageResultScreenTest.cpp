/*
 * Checks the screen that weighs the price paid for a garage against its real value. Each deal
 * becomes a position t from 0 to 1, with 0.5 for a fair price, and one helper compares both bars,
 * captions and colours with it. Two tests set the values directly on a loaded round, and the last
 * one lets the game's own purchase result fill the screen.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "RoundFixture.h"
#include "engine/Ui.h"
#include "game/GarageResultScreen.h"

namespace {

using RoundTest::RoundFixture;
using RoundTest::RoundOptions;

class GarageResultScreenTest : public RoundFixture {
protected:
    // This and the helpers below dereference what they find, so a round must be loaded first.
    GarageResultScreen& Screen() { return *Get<GarageResultScreen>("Canvas/GarageResultScreen"); }
    Engine::Text& Text(const char* name) {
        return *Get<Engine::Text>(std::string("Canvas/GarageResultScreen/Content/") + name);
    }
    float Bar(const char* name) {
        return Get<Engine::Slider>(std::string("Canvas/GarageResultScreen/Content/") + name)->value;
    }
    glm::vec4 Tint(const char* name) {
        return Get<Engine::Image>(std::string("Canvas/GarageResultScreen/Content/") + name)->color;
    }
    // The scene's gradient runs from red at 0 to green at 1.
    static glm::vec4 Gradient(float t) { return {1.0f - t, t, 0.0f, 1.0f}; }

    // Every widget of the screen for a deal at position t.
    void ExpectDeal(float t, const std::string& paidText, const std::string& realText) {
        // The two sides mirror each other. At t = 0.75 the real bar is at 0.75 with colour {0.75,
        // 0.25} reversed to mostly green, {0.25, 0.75}, while the paid bar is at 0.25 and mostly
        // red.
        EXPECT_FLOAT_EQ(Bar("RealBar"), t);
        EXPECT_FLOAT_EQ(Bar("PaidBar"), 1.0f - t);
        EXPECT_EQ(Text("TotalPaid").text, paidText);
        EXPECT_EQ(Text("RealValue").text, realText);
        EXPECT_EQ(Text("RealValue").color, Gradient(t));
        EXPECT_EQ(Text("TotalPaid").color, Gradient(1.0f - t));
        EXPECT_EQ(Tint("RealImage"), Gradient(t));
        EXPECT_EQ(Tint("PaidImage"), Gradient(1.0f - t));
    }
};

TEST_F(GarageResultScreenTest, BarsAndColoursPlaceTheDealWithinTheValueRange) {
    LoadRound({.valueRange = 200});
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The expected t is 0.5 + (real - bid) / (2 * range), clamped to 0..1. With a range of 200,
    // 700 paid for 800 gives 0.5 + 100 / 400 = 0.75, and 0 paid for -40 gives 0.5 - 40 / 400 =
    // 0.4. The last two rows differ by 4294967295, which does not fit in 32 bits, so the
    // subtraction has to be done in a wider type.
    struct Case {
        int32_t bid, real;
        float t;
        const char *paid, *value;
    } cases[] = {
        {700, 700, 0.5f, "$700", "$700"},   // a fair price
        {700, 800, 0.75f, "$700", "$800"},  // worth half the range more
        {700, 650, 0.375f, "$700", "$650"},
        {700, 900, 1.0f, "$700", "$900"},    // the full range more
        {700, 1100, 1.0f, "$700", "$1100"},  // twice the range: clamped
        {700, 500, 0.0f, "$700", "$500"},    // the full range less
        {1500, 0, 0.0f, "$1500", "$0"},
        {0, -40, 0.4f, "$0", "$-40"},
        {kMin, kMax, 1.0f, "$-2147483648", "$2147483647"},  // the difference passes 32 bits
        {kMax, kMin, 0.0f, "$2147483647", "$-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bid) + " paid for " + std::to_string(c.real));
        Screen().SetValues(c.bid, c.real);
        ExpectDeal(c.t, c.paid, c.value);
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GarageResultScreenTest, ARangeNotAboveZeroIsAConfigurationErrorAndTheBarsShowTheSign) {
    // The range is a divisor: 0 has no quotient, and a negative one would swap gain and loss.
    for (int range : {0, -50}) {
        SCOPED_TRACE(range);
        LoadRound({.valueRange = range});
        struct Case {
            int32_t bid, real;
            // Only the sign of the difference counts here: 1 more gives a full bar, equal values
            // the middle and 1 less an empty bar.
            float t;
        } cases[] = {{700, 701, 1.0f}, {700, 700, 0.5f}, {700, 699, 0.0f}};
        for (const Case& c : cases) {
            // Each SetValues() call is expected to log the error again, so the log is emptied to
            // count one per case.
            log.Clear();
            Screen().SetValues(c.bid, c.real);
            ExpectDeal(c.t, "$" + std::to_string(c.bid), "$" + std::to_string(c.real));
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_EQ(log.Errors()[0],
                      "GarageResultScreen on 'Canvas/GarageResultScreen': _valueRange is " +
                          std::to_string(range) + ", it must be above 0");
        }
    }
}

TEST_F(GarageResultScreenTest, ThePurchaseResultShowsThePriceAgainstTheGaragesValue) {
    LoadRound({.next = Tamrin::EGamestate::GarageBuyResult,
               .payed = 700,
               .itemTotalCost = 800,
               .valueRange = 200});
    EXPECT_EQ(Current(), Tamrin::EGamestate::GarageBuyResult);
    EXPECT_TRUE(Find("Canvas/GarageResultScreen/Content")->ActiveSelf());
    // Nothing here calls SetValues(), so the values must have come with the change of state: 0.5 +
    // (800 - 700) / 400 = 0.75.
    ExpectDeal(0.75f, "$700", "$800");
}

}  // namespace
