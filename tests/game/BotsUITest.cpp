/*
 * Opens auctions on the shared scene and checks how the bidders' panels show who leads: child
 * order, crowns, bid texts, window scales and positions. A lead change reorders the children at
 * once, while positions and window scales catch up over a slide. The tests therefore read order
 * and crowns right after the change, and positions after waiting. The last test builds a small
 * faulty scene for each case instead of using the auction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AuctionFixture.h"
#include "records/Bot.h"
#include "support/ExpectNear.h"

using namespace AuctionTest;

namespace {

// Seconds a slide and a window's pop take. At 1/64 s per frame this is 16 frames, and half of it
// is 8, so both waits end on a whole frame.
constexpr double kSlide = 0.25;

class BotsUITest : public AuctionFixture {
protected:
    // Slot k stands 100 px below slot k - 1; the container is at (40, 900).
    static glm::vec3 SlotPosition(int slot) { return {40.0f, 900.0f - 100.0f * slot, 0.0f}; }
    glm::vec3 PositionOf(const std::string& name) {
        return PanelObject(name).GetTransform().Position();
    }
    // Takes the child order as the truth and checks that child k stands at slot k, for example
    // child 2 at y = 700. This holds only at rest: during a slide the order is already new and the
    // positions are not.
    void ExpectPanelsOnSlots() {
        const std::vector<std::string> slots = Slots();
        for (size_t k = 0; k < slots.size(); ++k) {
            SCOPED_TRACE(slots[k]);
            Testing::ExpectNear(PositionOf(slots[k]), SlotPosition(static_cast<int>(k)));
        }
    }
    std::string Bid(const std::string& name) {
        return PanelObject(name).FindPath("Window/Value")->GetComponent<Engine::Text>()->text;
    }
    // One axis stands for the whole scale: 0 is a hidden window, 1 a fully shown one.
    float WindowScale(const std::string& name) {
        return PanelObject(name).FindChild("Window")->GetTransform().LocalScale().x;
    }
};

}  // namespace

TEST_F(BotsUITest, OpeningSlidesThePlayerToTheFirstSlotWithTheOnlyCrown) {
    Open(100, 4, 1000);
    // The scene order is Bot0, Bot1, Player, Bot3, Bot2. Moving the player from index 2 to 0
    // pushes Bot0 and Bot1 back by one and leaves the two behind it alone.
    EXPECT_EQ(Slots(), (std::vector<std::string>{"Player", "Bot0", "Bot1", "Bot3", "Bot2"}));
    EXPECT_EQ(Crowned(), std::vector<std::string>{"Player"});
    EXPECT_EQ(Bid("Player"), "100");
    for (const char* bot : {"Bot0", "Bot1", "Bot2", "Bot3"}) {
        EXPECT_EQ(WindowScale(bot), 0.0f) << bot;
        EXPECT_FALSE(PanelOf(bot).isShowedBid()) << bot;
    }

    // After 8 of 16 frames the player must be strictly between y = 700 and y = 900. The bounds are
    // loose on purpose of the curve: any easing that stays between the ends passes.
    Wait(kSlide / 2);
    const glm::vec3 halfway = PositionOf("Player");
    EXPECT_LT(halfway.y, SlotPosition(0).y);
    EXPECT_GT(halfway.y, SlotPosition(2).y);
    EXPECT_GT(WindowScale("Player"), 0.0f);
    EXPECT_LT(WindowScale("Player"), 1.0f);

    Wait(kSlide / 2);
    ExpectPanelsOnSlots();  // Player 0, Bot0 and Bot1 one slot on, Bot3 and Bot2 unmoved
    EXPECT_EQ(WindowScale("Player"), 1.0f);
}

TEST_F(BotsUITest, BotInSlotThreeSlidesFirstAndTheSlotsBeforeItMoveOn) {
    Open(100, 4, 1000);
    Wait(2.0);  // at raise counter 0 the last bot, Bot3 in slot 3, raises
    // Bot ids pick panels by their index in _bots, not by slot: id 3 is Bot3, although Bot2 stands
    // behind it. Taking index 3 to the front shifts the three panels before it and leaves Bot2 in
    // slot 4.
    EXPECT_EQ(Slots(), (std::vector<std::string>{"Bot3", "Player", "Bot0", "Bot1", "Bot2"}));
    EXPECT_EQ(Crowned(), std::vector<std::string>{"Bot3"});
    EXPECT_EQ(Bid("Bot3"), "200");
    EXPECT_EQ(Bid("Player"), "100") << "a shown bid stays until that bidder bids again";
    Wait(kSlide);
    ExpectPanelsOnSlots();
    EXPECT_EQ(WindowScale("Bot3"), 1.0f);
    EXPECT_EQ(WindowScale("Player"), 1.0f);
}

// Raising at once after a bot starts new slides while the old ones run; every panel still
// comes to rest on a slot instead of stopping where it stood.
TEST_F(BotsUITest, LeadChangeDuringASlideEndsOnTheSlots) {
    Open(100, 4, 1000);
    Wait(2.0);
    // Three of the slide's 16 frames have run, so the panels are between slots when the next lead
    // change starts.
    Wait(3 * kFrame);
    RaiseButton().Click();
    EXPECT_EQ(Slots(), (std::vector<std::string>{"Player", "Bot3", "Bot0", "Bot1", "Bot2"}));
    // One slide length counted from the click is enough, so the new slides must not queue behind
    // the old ones.
    Wait(kSlide);
    ExpectPanelsOnSlots();
}

TEST_F(BotsUITest, LeaderAlreadyFirstMovesNobodyAndOnlyResetsTheCrowns) {
    Open(100, 4, 1000);
    Wait(kSlide);
    // A second crown is lit by hand, since a correct display would have nothing to reset.
    // SetLeader has to clear it even though the order stays the same.
    PanelObject("Bot1").FindChild("Crown")->SetActive(true);
    Bidders().SetLeader(PanelOf("Player"));
    EXPECT_EQ(Slots(), (std::vector<std::string>{"Player", "Bot0", "Bot1", "Bot3", "Bot2"}));
    EXPECT_EQ(Crowned(), std::vector<std::string>{"Player"});
    // Half a slide is when a panel wrongly set moving would be found between two slots.
    Wait(kSlide / 2);
    ExpectPanelsOnSlots();
}

TEST_F(BotsUITest, HideBidShrinksOnlyAShownWindow) {
    Open(100, 4, 1000);
    BotUI& bot = PanelOf("Bot0");
    // Bot0 has not bid, so its window is already at 0 and hiding it must leave it there. The waits
    // of this test add up to 0.75 s, well before the bots' turn at 2 s could change a panel.
    bot.HideBid();
    Wait(kSlide);
    EXPECT_EQ(WindowScale("Bot0"), 0.0f);

    bot.ShowBid(-5);
    EXPECT_EQ(Bid("Bot0"), "-5");
    Wait(kSlide);
    EXPECT_EQ(WindowScale("Bot0"), 1.0f);
    bot.HideBid();
    EXPECT_FALSE(bot.isShowedBid());
    Wait(kSlide);
    EXPECT_EQ(WindowScale("Bot0"), 0.0f);
    // Hiding shrinks the window but keeps its text.
    EXPECT_EQ(Bid("Bot0"), "-5");
}

// A bot without a panel is a scene error: it is named, and the auction goes on without showing
// that bot.
TEST_F(BotsUITest, BotWithoutAPanelIsNamedAndTheAuctionGoesOn) {
    // Five bots get ids 0 to 4, but _bots has four entries, so id 4 finds no panel.
    Open(100, 5, 1000);
    Wait(2.0);  // the last bot, id 4, raises first
    EXPECT_TRUE(log.Contains("BotsUI on 'Canvas/BidPanel/Content/Bidders': no panel for bot 4"));
    EXPECT_EQ(Auction().currentBid(), 200);
    EXPECT_EQ(Caption(), "RAISE\n$300");
    // The bid has moved on to the bot, yet the crown stays with the last leader that has a panel.
    EXPECT_EQ(Crowned(), std::vector<std::string>{"Player"});
}

TEST_F(BotsUITest, ScreenCaptionsAndPictures) {
    Open(100, 1, 1000);
    BidSystemScreen& screen = Screen();
    // The price is above the player's 1000 and the button is still enabled: the screen shows what
    // it is told, and the money test belongs to its caller.
    screen.EnableButton(1200);
    EXPECT_EQ(Caption(), "RAISE\n$1200");
    EXPECT_EQ(RaiseButton().Picture(), "Sprites/raise.png") << "the scene picture, kept at load";
    EXPECT_TRUE(RaiseButton().interactable);
    screen.DisableButton();
    EXPECT_EQ(Caption(), "RAISE");
    EXPECT_EQ(RaiseButton().Picture(), "Sprites/raise_off.png");
    EXPECT_FALSE(RaiseButton().interactable);
    EXPECT_EQ(RaiseButton().CurrentColor(), RaiseButton().normalColor)
        << "its own grey, not greyed again";
}

// Scene faults of the bidders' panels are named when the panels are created; the display then
// shows what it has.
TEST(BotsUI, SceneFaultsAreNamedOnCreation) {
    // This test runs without the auction fixture, so it registers the types itself before loading
    // a scene.
    GameTest::RegisterTypes();
    const std::string player = Panel("Player", 0);
    const std::string bot = Panel("Bot0", 1);
    struct Case {
        const char* name;
        std::string fields;
        std::string children;
        const char* error;
    } cases[] = {
        {"no player", R"("_bots": [{"ref": "Bot0"}])", Join({bot}),
         "BotsUI on 'Bidders': _player is not set"},
        {"a child that is no panel", R"("_bots": [{"ref": "Bot0"}], "_player": {"ref": "Player"})",
         Join({R"({"name": "Label"})", player, bot}),
         "BotsUI on 'Bidders': container 'Bidders' has 3 children for 2 panels"},
        {"an empty entry", R"("_bots": [null, {"ref": "Bot0"}], "_player": {"ref": "Player"})",
         Join({player, bot}), "BotsUI on 'Bidders': _bots[0] is not set"},
        {"a panel without its crown", R"("_player": {"ref": "Player"})",
         R"({"name": "Player", "id": "Player", "components": [{"type": "BotUI", "fields": {
              "_bidWindow": {"ref": "w"}, "_bidValue": {"ref": "v"}}}],
            "children": [{"name": "Window", "id": "w", "children": [
              {"name": "Value", "id": "v", "components": [{"type": "Text"}]}]}]})",
         "BotUI on 'Bidders/Player': _crown is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture starts before the world exists, so it holds what is logged while the scene
        // loads.
        Engine::Log::LogCapture log;
        Testing::TestWorld tw;
        tw.Assets().Write("Scenes/Bidders.json", R"({"objects": [{"name": "Bidders",
            "components": [{"type": "BotsUI", "fields": {)" +
                                                     c.fields + R"(}}],
            "children": [)" + c.children + "]}]}");
        tw.World().SetBuildScenes({"Scenes/Bidders.json"});
        ASSERT_TRUE(tw.World().LoadSceneNow(0));
        // The whole list is compared, so a fault must be named once and bring no follow-up error.
        // The empty entry, for instance, must not also cause a complaint about the number of
        // children.
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});

        auto* bidders = tw.World().Find("Bidders")->GetComponent<BotsUI>();
        // These calls run on the faulty panels and pass by not crashing. They come after the log
        // check, so messages they add do not count. The 0.5 s is two slide lengths, enough for
        // started tweens to finish.
        bidders->ShowPlayerBid(100);
        bidders->ShowBid(Bot(0), 200);
        tw.Seconds(0.5, kFrame);
    }
}
