/*
 * Ends a round with chosen start and final money, then checks what the player sees and hears,
 * which progression is reported and what the restart saves. The cases go through the same scene
 * loader, which clears the log, so report counts start from zero for each round. The restart is
 * tried from the shown result, twice in a row, and also while the result screen has not come up
 * yet.
 */
#include <gtest/gtest.h>

#include <string>

#include "RoundFixture.h"
#include "engine/Particles.h"
#include "engine/Ui.h"
#include "game/ResultScreen.h"
#include "support/ExpectNear.h"

namespace {

using RoundTest::RoundFixture;
using Tamrin::EGamestate;

constexpr glm::vec4 kProfitGreen{0.176f, 0.745f, 0.376f, 1.0f};
constexpr glm::vec4 kLossRed{0.902f, 0.224f, 0.275f, 1.0f};

class ResultSystemTest : public RoundFixture {
protected:
    // The round ends in the result state with `money` against a start of `initMoney`.
    void EndRound(int initMoney, int money) {
        LoadRound({.next = EGamestate::Result, .money = money, .initMoney = initMoney});
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(Current(), EGamestate::Result);
    }
    // Reads exactly four labels, matching the default counterLabels of the round scene; the
    // brackets make blanks visible.
    std::string Counter() {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += "[" +
                   Get<Engine::Text>("Canvas/ResultScreen/Content/Char" + std::to_string(i))->text +
                   "]";
        return out;
    }
    Engine::Button& Restart() {
        return *Get<Engine::Button>("Canvas/ResultScreen/Content/Restart");
    }
};

TEST_F(ResultSystemTest, ProfitLossAndEvenMoneyEachGiveOneProgressionReport) {
    struct Case {
        const char* name;
        // The screen shows the difference, money - initMoney: 1150 - 1000 gives +$150 and 900 -
        // 1000 gives -$100.
        int initMoney, money;
        const char* headline;
        const char* counter;
        const char* amount;  // the same as money, beside the counter
        glm::vec4 amountColor;
        // Expected for a real gain only; an even round has the profit headline and colour but no
        // effect.
        bool effect;
        int complete, fail;
    } cases[] = {
        {"profit", 1000, 1150, "PROFIT!", "[ ][1][5][0]", "+$150", kProfitGreen, true, 1, 0},
        {"loss", 1000, 900, "LOSE!", "[-][1][0][0]", "-$100", kLossRed, false, 0, 1},
        {"even", 1000, 1000, "PROFIT!", "[ ][ ][ ][0]", "$0", kProfitGreen, false, 0,
         1},  // reads as profit, reports a fail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRound(c.initMoney, c.money);
        EXPECT_TRUE(Find("Canvas/ResultScreen/Content")->ActiveSelf());
        EXPECT_EQ(Get<Engine::Text>("Canvas/ResultScreen/Content/Headline")->text, c.headline);
        EXPECT_EQ(Counter(), c.counter);
        const Engine::Text* amount = Get<Engine::Text>("Canvas/ResultScreen/Content/Amount");
        EXPECT_EQ(amount->text, c.amount);
        Testing::ExpectNear(amount->color, c.amountColor);
        EXPECT_EQ(Progressions("Complete Garage"), c.complete);
        EXPECT_EQ(Progressions("Fail Garage"), c.fail);
        // With an empty status only the common start of the message is matched, so completes and
        // fails are counted together.
        EXPECT_EQ(Progressions(""), 1) << "exactly one report per round";

        Engine::SceneObject* sound = Find("ResultSound(Clone)");
        ASSERT_NE(sound, nullptr);
        Testing::ExpectNear(sound->GetTransform().Position(), Camera().Position());
        // The camera is pitched by 10 degrees in the scene, so an unturned sound shows that only
        // its position is taken over.
        EXPECT_EQ(sound->GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(sound->GetComponent<Engine::SoundSource>()->PlayCount(), 1);

        Engine::SceneObject* effect = Find("Victory(Clone)");
        ASSERT_EQ(effect != nullptr, c.effect);
        if (effect) {
            // The offset is along the world's axes, not the camera's: from a camera at (0, 2, -10)
            // the effect lands at (0, 2, -15).
            Testing::ExpectNear(effect->GetTransform().Position(),
                                Camera().Position() + glm::vec3(0, 0, -5));
            EXPECT_EQ(effect->GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            EXPECT_TRUE(effect->GetComponent<Engine::ParticleEffect>()->IsPlaying());
        }
        // Nothing more is reported while the player looks at the result.
        tw.Seconds(2.0);
        EXPECT_EQ(Progressions(""), 1);
    }
}

TEST_F(ResultSystemTest, RestartTurnsTheTutorialOffInTheSavedRecordOnce) {
    Store(
        R"({"_moneyCount":1000,"offer":{"itemID":2,"reset":false},"showIntro":true,"showTutorial":true})");
    EndRound(1000, 1150);
    Restart().Click();
    EXPECT_FALSE(Find("Canvas/ResultScreen/Content")->ActiveSelf()) << "the result leaves with the flight";
    EXPECT_EQ(
        Stored(),
        R"({"_moneyCount":1150,"offer":{"itemID":2,"reset":false},"showIntro":true,"showTutorial":false})");

    // A second press during the flight away saves nothing more.
    Player().offer.reset = true;  // would reach the store with a second save
    Restart().Click();
    EXPECT_EQ(
        Stored(),
        R"({"_moneyCount":1150,"offer":{"itemID":2,"reset":false},"showIntro":true,"showTutorial":false})");
}

TEST_F(ResultSystemTest, TheRestartDoesNothingBeforeTheResultHasBeenShown) {
    // The default options stop at the garage choice, so the result state is not entered and the
    // reload is called directly on the screen.
    LoadRound();
    Get<ResultScreen>("Canvas/ResultScreen")->ReloadLevel();
    EXPECT_EQ(Stored(), "<none>");
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
