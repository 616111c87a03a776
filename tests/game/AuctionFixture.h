#pragma once
// The auction on the game test scene: the garage choice state, the Bid state with its system,
// the purchase result state, the auction panel (raise button, skip button, the bidders' panels
// of four bots and the player) and a garage whose bid step the test sets. Frames are 1/64 s, so
// every wait of the auction ends on an exact frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Random.h"
#include "engine/Ui.h"
#include "framework/Bootstrap.h"
#include "game/BidSystem.h"
#include "game/BidSystemScreen.h"
#include "game/BotUI.h"
#include "game/BotsUI.h"
#include "game/Garage.h"

namespace AuctionTest {

using Tamrin::EGamestate;

constexpr double kFrame = 1.0 / 64.0;

inline std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ",\n" : "") + parts[i];
    return out;
}

// A bidder's panel "<name>" at slot `slot`, 100 px apart, with a bid window and a crown.
inline std::string Panel(const std::string& name, int slot) {
    return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": [0, )" +
           std::to_string(-100 * slot) + R"(, 0],
        "components": [{"type": "BotUI", "fields": {"_bidWindow": {"ref": ")" +
           name + R"(Window"}, "_bidValue": {"ref": ")" + name + R"(Value"}, "_crown": {"ref": ")" +
           name +
           R"(Crown"}}}],
        "children": [
          {"name": "Window", "id": ")" +
           name + R"(Window", "children": [
            {"name": "Value", "id": ")" +
           name + R"(Value", "components": [{"type": "Text"}]}]},
          {"name": "Crown", "id": ")" +
           name + R"(Crown"}]})";
}

// The bidders' container: the player's panel stands in slot 2, between the bots.
inline std::string Bidders() {
    return R"({"name": "Bidders", "id": "bidders", "position": [40, 900, 0],
      "components": [{"type": "BotsUI", "fields": {
        "_bots": [{"ref": "Bot0"}, {"ref": "Bot1"}, {"ref": "Bot2"}, {"ref": "Bot3"}],
        "_player": {"ref": "Player"}}}],
      "children": [)" +
           Join({Panel("Bot0", 0), Panel("Bot1", 1), Panel("Player", 2), Panel("Bot3", 3),
                 Panel("Bot2", 4)}) +
           "]}";
}

inline std::string BidPanel() {
    return R"({"name": "BidPanel", "components": [{"type": "BidSystemScreen", "fields": {"type": 5,
          "_raiseButton": {"ref": "raise"}, "_skipButton": {"ref": "skip"},
          "_botsUI": {"ref": "bidders"}, "_disableSprite": "Sprites/raise_off.png",
          "_text": {"ref": "caption"}, "_lockReason": {"ref": "reason"}}}],
       "children": [{"name": "Content", "active": false, "children": [
          {"name": "Reason", "id": "reason", "components": [{"type": "Text"}]},
          {"name": "Raise", "id": "raise", "components": [{"type": "UiRect"},
              {"type": "Image", "fields": {"sprite": "Sprites/raise.png"}}, {"type": "Button"}],
           "children": [{"name": "Caption", "id": "caption", "components": [{"type": "Text"}]}]},
          {"name": "Skip", "id": "skip", "components": [{"type": "UiRect"}, {"type": "Image"},
              {"type": "Button"}]},
          )" +
           Bidders() + "]}]}";
}

inline std::string AuctionScene() {
    GameTest::SceneOptions options;
    options.panels = BidPanel();
    options.extraObjects =
        R"({"name": "Garage", "components": [{"type": "Garage", "fields": {"_endPosition": {"ref": "end"}}}],
            "children": [{"name": "End", "id": "end", "position": [0, 2, 5]}]})";
    return GameTest::Scene({GameTest::State(EGamestate::GarageSelecting, {}),
                            GameTest::State(EGamestate::Bid, {GameTest::System("BidSystem")}),
                            GameTest::State(EGamestate::GarageBuyResult, {})},
                           EGamestate::GarageSelecting, options);
}

class AuctionFixture : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Engine::Random::Seed(7);
        Load(AuctionScene());
        ASSERT_EQ(Current(), EGamestate::GarageSelecting);
    }

    // Opens the auction on a garage with bid step `step`, `bots` bidders and `money`.
    void Open(int32_t step, int bots, int32_t money) {
        Garage* garage = Get<Garage>("Garage");
        garage->bidCost(step);
        Game().currentGarage = Engine::Ref<Garage>(garage);
        for (int id = 0; id < bots; ++id) Game().bots.emplace_back(id);
        Player().moneyCount(money);
        Tamrin::Bootstrap::ChangeGameState(EGamestate::Bid);
        ASSERT_EQ(Current(), EGamestate::Bid);
    }

    void Wait(double seconds) { tw.Seconds(seconds, kFrame); }

    BidSystem& Auction() { return *Get<BidSystem>("States/Bid/BidSystem"); }
    BidSystemScreen& Screen() { return *Get<BidSystemScreen>("Canvas/BidPanel"); }
    Engine::Button& RaiseButton() { return *Get<Engine::Button>("Canvas/BidPanel/Content/Raise"); }
    Engine::Button& SkipButton() { return *Get<Engine::Button>("Canvas/BidPanel/Content/Skip"); }
    const std::string& Caption() {
        return Get<Engine::Text>("Canvas/BidPanel/Content/Raise/Caption")->text;
    }
    BotsUI& Bidders() { return *Get<BotsUI>("Canvas/BidPanel/Content/Bidders"); }
    Engine::SceneObject& PanelObject(const std::string& name) {
        return *Find("Canvas/BidPanel/Content/Bidders/" + name);
    }
    BotUI& PanelOf(const std::string& name) { return *PanelObject(name).GetComponent<BotUI>(); }
    // The panels' names in slot order.
    std::vector<std::string> Slots() {
        std::vector<std::string> names;
        Engine::SceneObject* container = Find("Canvas/BidPanel/Content/Bidders");
        for (size_t i = 0; i < container->ChildCount(); ++i)
            names.push_back(container->Child(i)->Name());
        return names;
    }
    std::vector<std::string> Crowned() {
        std::vector<std::string> names;
        for (const std::string& name : Slots())
            if (PanelObject(name).FindChild("Crown")->ActiveSelf()) names.push_back(name);
        return names;
    }
};

}  // namespace AuctionTest
