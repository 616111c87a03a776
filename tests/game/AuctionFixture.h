#pragma once
// An auction scene for the game tests: a start state that allows the Bid state, the Bid state
// with its system, the purchase result state, the auction panel with a raise button, a skip
// button and the bidders' panels (four bots and the player), and a garage. Frames are 1/64 s,
// so every wait of the auction ends on an exact frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Ui.h"
#include "framework/Bootstrap.h"
#include "framework/FrameworkFixture.h"
#include "game/BidSystem.h"
#include "game/BidSystemScreen.h"
#include "game/BotUI.h"
#include "game/BotsUI.h"
#include "game/GameTypes.h"
#include "game/Garage.h"
#include "records/GameData.h"
#include "records/PlayerData.h"

namespace AuctionTest {

using Tamrin::EGamestate;

constexpr double kFrame = 1.0 / 64.0;
constexpr int kPanels = 5;  // Bot0..Bot3 and the player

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
           FrameworkTest::Join({Panel("Bot0", 0), Panel("Bot1", 1), Panel("Player", 2),
                                Panel("Bot3", 3), Panel("Bot2", 4)}) +
           "]}";
}

inline std::string AuctionScene() {
    return R"({"objects": [
    {"name": "UI", "components": [{"type": "UIManager"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bid", "components": [{"type": "BidSystemScreen", "fields": {"type": 5,
          "_raiseButton": {"ref": "raise"}, "_skipButton": {"ref": "skip"},
          "_botsUI": {"ref": "bidders"}, "_disableSprite": "Sprites/raise_off.png",
          "_text": {"ref": "caption"}}}],
       "children": [{"name": "Content", "active": false, "children": [
          {"name": "Raise", "id": "raise", "components": [{"type": "UiRect"},
              {"type": "Image", "fields": {"sprite": "Sprites/raise.png"}}, {"type": "Button"}],
           "children": [{"name": "Caption", "id": "caption", "components": [{"type": "Text"}]}]},
          {"name": "Skip", "id": "skip", "components": [{"type": "UiRect"}, {"type": "Image"},
              {"type": "Button"}]},
          )" +
           Bidders() + R"(]}]}]},
    {"name": "States", "children": [
      {"name": "Choice", "components": [{"type": "GameStateSetuper", "fields": {"type": 2,
          "allowedTransitions": [5]}}]},
      {"name": "Auction", "components": [{"type": "GameStateSetuper", "fields": {"type": 5,
          "allowedTransitions": [4]}}],
       "children": [{"name": "BidSystem", "components": [{"type": "BidSystem"}]}]},
      {"name": "Purchase", "components": [{"type": "GameStateSetuper", "fields": {"type": 4}}]}]},
    {"name": "Installers", "components": [
      {"type": "GameStateInstaller", "fields": {"getFromScene": true, "firstGameState": 2}},
      {"type": "InjectionsInstaller"}, {"type": "FakePlayerInstaller"}]},
    {"name": "Main Camera", "position": [0, 3, -8], "components": [{"type": "Camera"}]},
    {"name": "Garage", "components": [{"type": "Garage", "fields": {"_endPosition": {"ref": "end"}}}],
     "children": [{"name": "End", "id": "end", "position": [0, 2, 5]}]},
    {"name": "Boot", "components": [{"type": "Bootstrap", "fields": {"config": {"asset": "GameConfig"}}}]}
  ]})";
}

class AuctionFixture : public FrameworkTest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        RegisterGameTypes();
        Engine::Random::Seed(7);
        Load(AuctionScene());
        ASSERT_EQ(Tamrin::Bootstrap::GetCurrentGamestate(), EGamestate::GarageSelecting);
    }

    // The newest record of class T on the injection list: this load's.
    template <class T>
    T& Record() {
        for (auto it = Tamrin::Bootstrap::itemsToInject.rbegin();
             it != Tamrin::Bootstrap::itemsToInject.rend(); ++it)
            if (auto* record = dynamic_cast<T*>(it->get())) return *record;
        throw std::runtime_error("no record of the requested class on the injection list");
    }
    Tamrin::PlayerData& Player() { return Record<Tamrin::PlayerData>(); }
    Tamrin::GameData& Game() { return Record<Tamrin::GameData>(); }

    // Opens the auction on a garage with bid step `step`, `bots` bidders and `money`.
    void Open(int32_t step, int bots, int32_t money) {
        Garage* garage = Get<Garage>("Garage");
        garage->bidCost(step);
        Game().currentGarage = Engine::Ref<Garage>(garage);
        for (int id = 0; id < bots; ++id) Game().bots.emplace_back(id);
        Player().moneyCount(money);
        Tamrin::Bootstrap::ChangeGameState(EGamestate::Bid);
        ASSERT_EQ(State(), EGamestate::Bid);
    }

    void Wait(double seconds) { tw.Seconds(seconds, kFrame); }
    EGamestate State() { return Tamrin::Bootstrap::GetCurrentGamestate(); }

    BidSystem& Auction() { return *Get<BidSystem>("States/Auction/BidSystem"); }
    BidSystemScreen& Screen() { return *Get<BidSystemScreen>("Canvas/Bid"); }
    Engine::Button& RaiseButton() { return *Get<Engine::Button>("Canvas/Bid/Content/Raise"); }
    Engine::Button& SkipButton() { return *Get<Engine::Button>("Canvas/Bid/Content/Skip"); }
    const std::string& Caption() {
        return Get<Engine::Text>("Canvas/Bid/Content/Raise/Caption")->text;
    }
    BotsUI& Bidders() { return *Get<BotsUI>("Canvas/Bid/Content/Bidders"); }
    Engine::SceneObject& PanelObject(const std::string& name) {
        return *tw.World().Find("Canvas/Bid/Content/Bidders/" + name);
    }
    BotUI& PanelOf(const std::string& name) { return *PanelObject(name).GetComponent<BotUI>(); }
    // The panels' names in slot order.
    std::vector<std::string> Slots() {
        std::vector<std::string> names;
        Engine::SceneObject* container = tw.World().Find("Canvas/Bid/Content/Bidders");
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
