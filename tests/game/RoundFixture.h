#pragma once
// A small game scene for the systems between the loading and the restart: the intro, the garage
// choice, the purchase result and the round result, each with its panel, on a manual clock. A
// stand-in for the loading systems fills the round's records from its fields and moves on to
// the state under test, so a test starts exactly where it wants.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Signal.h"
#include "framework/Bootstrap.h"
#include "framework/GameSystem.h"
#include "game/Garage.h"
#include "records/ChoiceSignal.h"
#include "services/PlayerDataInstaller.h"

namespace RoundTest {

using Tamrin::EGamestate;

// Stands in for the loading state: the round's garage, money, price and start money, then the
// state under test. A negative money leaves the stored money as it is.
class RoundSetupSystem : public Tamrin::GameSystem, public Tamrin::IIniting {
public:
    // The keys must match those RoundScene writes for this system.
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Tamrin::GameSystem>(*this);
        v("garage", garage);
        v("money", money);
        v("initMoney", initMoney);
        v("payed", payed);
        v("next", next);
    }
    // The records are filled first and the state is changed last, so the systems of the next state
    // find the round complete.
    void OnInit() override {
        game->currentGarage = garage;
        // Zero is written too and goes through the setter's floor, so it ends up as 1000; only a
        // negative value skips the write.
        if (money >= 0) player->moneyCount(money);
        // Read after the write above, so the fallback is the floored money: with money 1150 and
        // initMoney -1 the round starts from 1150.
        game->initMoneyCount = initMoney >= 0 ? initMoney : player->moneyCount();
        game->payed = payed;
        // The zero value means no move, and the scene stays in the state it is in.
        if (next != EGamestate{}) Tamrin::Bootstrap::ChangeGameState(next);
    }

private:
    Engine::Ref<Garage> garage;
    int32_t money = -1;
    int32_t initMoney = -1;
    int32_t payed = 0;
    EGamestate next{};
};

// Tests fill this with designated initializers, which must follow the order of declaration, so
// reordering the fields breaks the callers.
struct RoundOptions {
    EGamestate first = EGamestate::Loading;         // the installer's first state
    EGamestate next = EGamestate::GarageSelecting;  // where the stand-in loading moves on to
    int money = 1000;                               // -1: keep the stored money
    int initMoney = -1;                             // -1: the money after the stand-in's write
    int payed = 0;
    int bidCost = 100;
    int itemTotalCost = 500;
    int valueRange = 200;
    float zoomDistance = 3.0f;
    float moveTime = 2.0f;
    // Tests that read the counter label by label rely on there being four.
    int counterLabels = 4;
};

// Puts the separator between parts only, since JSON allows no trailing comma; an empty list gives
// an empty string.
inline std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ",\n" : "") + parts[i];
    return out;
}

// `type` is the state's number as text: it goes unquoted into the field and also into the object's
// name, as in "State6". `systems` is a ready list of JSON objects, and an empty one gives a state
// without children. The allowed transitions name all the states RoundScene builds, so a test can
// jump from one to another without following the game's order.
inline std::string Setuper(const char* type, const std::string& systems) {
    return std::string(R"({"name": "State)") + type +
           R"(", "components": [{"type": "GameStateSetuper",
        "fields": {"type": )" +
           type + R"(, "allowedTransitions": [1, 2, 3, 4, 5, 6, 10]}}],
        "children": [)" +
           systems + "]}";
}

// `fields` is the inside of a JSON object, without its braces; left empty, it gives an empty
// object and the component keeps its defaults.
inline std::string System(const std::string& type, const std::string& fields = "") {
    return R"({"name": ")" + type + R"(", "components": [{"type": ")" + type + R"(", "fields": {)" +
           fields + "}}]}";
}

// The name doubles as the id that panels refer to, so it has to be unique in the scene.
// `components` must not be empty, because a comma already stands before it.
inline std::string Widget(const std::string& name, const std::string& components) {
    return R"({"name": ")" + name + R"(", "id": ")" + name +
           R"(", "components": [{"type": "UiRect"}, )" + components + "]}";
}

// Content starts inactive, so a test that finds it active knows that the panel has been shown. The
// comma before `fields` is added only when there are some, which keeps the JSON valid for a panel
// without any.
inline std::string Panel(const std::string& type, int state, const std::string& fields,
                         const std::string& content) {
    return R"({"name": ")" + type + R"(", "components": [{"type": ")" + type +
           R"(", "fields": {"type": )" + std::to_string(state) +
           (fields.empty() ? "" : ", " + fields) +
           R"(}}], "children": [{"name": "Content", "active": false, "children": [)" + content +
           "]}]}";
}

inline std::string RoundScene(const RoundOptions& o) {
    std::string chars, charRefs;
    for (int i = 0; i < o.counterLabels; ++i) {
        const std::string name = "Char" + std::to_string(i);
        // Each label brings its own leading comma because the list is appended after the Counter
        // widget; the references below form a list of their own and take commas only in between.
        chars += ", " + Widget(name, R"({"type": "Text"})");
        charRefs += std::string(i ? ", " : "") + R"({"ref": ")" + name + R"("})";
    }
    // The panels carry the same state numbers as the setupers further down: 6 for the intro, 2 for
    // the garage choice, 4 for the purchase result and 10 for the round result.
    const std::string canvas =
        Panel("IntroScreen", 6, R"("_tapToContinue": {"ref": "TapToContinue"})",
              Widget("TapToContinue", R"({"type": "Image"}, {"type": "Button"})")) +
        ",\n" +
        Panel(
            "GarageSelectingScreen", 2,
            R"("_bid": {"ref": "Bid"}, "_pass": {"ref": "Pass"}, "_disableSprite": "Sprites/bid_off.png")",
            Widget(
                "Bid",
                R"({"type": "Image", "fields": {"sprite": "Sprites/bid.png"}}, {"type": "Button"})") +
                ", " + Widget("Pass", R"({"type": "Image"}, {"type": "Button"})")) +
        ",\n" +
        Panel("GarageResultScreen", 4,
              R"("_valueRange": )" + std::to_string(o.valueRange) +
                  R"(, "_totalPaid": {"ref": "TotalPaid"}, "_realValue": {"ref": "RealValue"},
                  "_totalPaidSlider": {"ref": "PaidBar"}, "_readValueSlider": {"ref": "RealBar"},
                  "_total": {"ref": "PaidImage"}, "_real": {"ref": "RealImage"},
                  "_gradient": {"keys": [{"time": 0, "color": [1, 0, 0, 1]}, {"time": 1, "color": [0, 1, 0, 1]}]})",
              Widget("TotalPaid", R"({"type": "Text"})") + ", " +
                  Widget("RealValue", R"({"type": "Text"})") + ", " +
                  Widget("PaidBar", R"({"type": "Slider"})") + ", " +
                  Widget("RealBar", R"({"type": "Slider"})") + ", " +
                  Widget("PaidImage", R"({"type": "Image"})") + ", " +
                  Widget("RealImage", R"({"type": "Image"})")) +
        ",\n" +
        Panel(
            "ResultScreen", 10,
            R"("_resultText": {"ref": "Headline"}, "_restartButton": {"ref": "Restart"}, "_counter": {"ref": "Counter"},
               "_amount": {"ref": "Amount"})",
            Widget("Headline", R"({"type": "Text"})") + ", " + Widget("Amount", R"({"type": "Text"})") + ", " +
                Widget("Restart", R"({"type": "Image"}, {"type": "Button"})") + ", " +
                Widget("Counter", R"({"type": "MoneyCoolCounter", "fields": {"_chars": [)" +
                                      charRefs + "]}}") +
                chars);

    // The enum is written as its number, the same form in which the setupers give their type.
    const std::string setup =
        System("RoundSetupSystem",
               R"("garage": {"ref": "Garage"}, "money": )" + std::to_string(o.money) +
                   R"(, "initMoney": )" + std::to_string(o.initMoney) + R"(, "payed": )" +
                   std::to_string(o.payed) + R"(, "next": )" + std::to_string(int(o.next)));
    const std::string intro =
        System("IntroSystem",
               R"("_endPoint": {"ref": "EndPoint"}, "_background": {"ref": "IntroBackground"},
               "_moveTime": )" +
                   std::to_string(o.moveTime) +
                   R"(, "_tutorial": [{"ref": "Tutorial1"}, {"ref": "Tutorial2"}],
               "_placeholders": [{"ref": "RoundLot"}])");
    // States 5 and 3 hold no systems; they are there so that a move to them has somewhere to go.
    const std::string states = Join({
        Setuper("6", intro),
        Setuper("1", setup),
        Setuper("2", System("GarageSelectSystem")),
        Setuper("5", ""),
        Setuper("4", System("GarageBuyResultSystem") + ", " +
                         System("CameraZoomSystem",
                                R"("_zoomDistance": )" + std::to_string(o.zoomDistance))),
        Setuper("3", ""),
        Setuper("10", System("ResultSystem", R"("_victoryEffect": {"template": "Effects/Victory"},
                                                "_resultSound": {"template": "Sounds/Result"})")),
    });
    // References go by id, not by name: the UI manager's background is the object named
    // "Background" with the id "background". The camera is deliberately placed off the origin and
    // pitched, so that a position or rotation taken from it can be told from a default one.
    return R"({"objects": [
    {"name": "Main Camera", "position": [0, 2, -10], "rotation": [10, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "EndPoint", "id": "EndPoint", "position": [1, 3, -4], "rotation": [30, 45, 0]},
    {"name": "IntroBackground", "id": "IntroBackground"},
    {"name": "RoundLot", "id": "RoundLot"},
    {"name": "Tutorial1", "id": "Tutorial1"}, {"name": "Tutorial2", "id": "Tutorial2"},
    {"name": "Garage", "id": "Garage", "components": [{"type": "Garage", "fields": {"bidCost": )" +
           std::to_string(o.bidCost) + R"(, "itemTotalCost": )" + std::to_string(o.itemTotalCost) +
           R"(, "_endPosition": {"ref": "GarageEnd"}}}],
     "children": [{"name": "GarageEnd", "id": "GarageEnd", "position": [0, 1, 6], "rotation": [0, 180, 0]}]},
    {"name": "Background", "id": "background", "components": [{"type": "Image"}]},
    {"name": "UI", "components": [{"type": "UIManager", "fields": {"backgroundScreen": {"ref": "background"}}}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
           canvas + R"(]},
    {"name": "States", "children": [)" +
           states + R"(]},
    {"name": "Installers", "components": [
        {"type": "GameStateInstaller", "fields": {"getFromScene": true, "firstGameState": )" +
           std::to_string(int(o.first)) + R"(}},
        {"type": "InjectionsInstaller"}, {"type": "PlayerDataInstaller"}]},
    {"name": "Analytics", "components": [{"type": "GA"}]},
    {"name": "Boot", "components": [{"type": "Bootstrap", "fields": {"config": {"asset": "GameConfig"}}}]}
    ]})";
}

class RoundFixture : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The scene names this component by its string, so it has to be registered before the
        // first load.
        Engine::Registry::Component<RoundSetupSystem>("RoundSetupSystem");
        // The scene asks for "Effects/Victory", without the Resources folder and the extension;
        // the spawned copy is then found as "Victory(Clone)".
        tw.Assets().Write(
            "Resources/Effects/Victory.json",
            R"({"template": {"name": "Victory", "components": [{"type": "ParticleEffect"}]}})");
        tw.Assets().Write(
            "Resources/Sounds/Result.json",
            R"({"template": {"name": "ResultSound", "components": [{"type": "SoundSource",
                              "fields": {"playOnAwake": true}}]}})");
    }
    void TearDown() override {
        // The signal is shared between tests, so listeners left on it would still be called in the
        // next one.
        Engine::Signals::Get<ChoiceSignal>().RemoveAllListeners();
        GameFixture::TearDown();
    }

    // Call it before LoadRound for the round to start from this record.
    void Store(const std::string& record) {
        tw.World().GetPrefs().SetString(Tamrin::PlayerDataInstaller::saveKey, record);
    }
    // The fallback tells a record that was never saved from one that was.
    std::string Stored() {
        return tw.World().GetPrefs().GetString(Tamrin::PlayerDataInstaller::saveKey, "<none>");
    }

    // Loads the round scene as build scene 0: the first states run within the call.
    void LoadRound(const RoundOptions& options = {}) {
        // Cleared before loading, so that the error check below and later report counts cover this
        // round alone.
        log.Clear();
        Load(RoundScene(options));
        ASSERT_TRUE(log.Errors().empty()) << log.Errors().front();
    }

    Engine::Transform& Camera() { return Find("Main Camera")->GetTransform(); }
    // The departure flight lasts half a second and ends in one scene reload, however often the
    // player pressed meanwhile.
    void ExpectOneRestartAfterTheFlight() {
        // Counted from here, since the loads made by the test itself are already included.
        const int loads = tw.World().SceneLoadCount();
        // Three frames reach 0.375 s and the fourth lands on 0.5 s. A step of 0.125 is exact in
        // binary, so the sum does not fall just short of the limit. Call this right after the
        // press, before any other frame runs.
        for (int frame = 1; frame < 4; ++frame) {
            tw.Frame(0.125);
            ASSERT_EQ(tw.World().SceneLoadCount(), loads) << "after " << frame * 0.125 << " s";
        }
        tw.Frame(0.125);
        EXPECT_EQ(tw.World().SceneLoadCount(), loads + 1) << "the round restarts at 0.5 s";
        // Runs on well past the flight, so that a second reload from a repeated press would show
        // up.
        tw.Seconds(1.0);
        EXPECT_EQ(tw.World().SceneLoadCount(), loads + 1);
    }
    // `status` continues the message text, as in "Complete Garage"; an empty one counts the
    // reports whatever their status.
    int Progressions(const std::string& status) {
        return log.Count("Game analytics progression " + status);
    }
};

}  // namespace RoundTest
