/*
 * Starts whole scenes from JSON text and checks in what order records are injected, systems
 * started and initialised, panels opened, updates armed and states changed. A test loads a scene,
 * steps frames, then compares the journal lines its systems wrote, the captured log and the static
 * tables of Bootstrap. Take hands over the journal and empties it, so an expectation covers just
 * the calls since the previous Take. The Bootstrap tables outlive a scene, so tests that load
 * several unrelated scenes reset them in between.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FrameworkFixture.h"
#include "framework/GameStateInstaller.h"
#include "records/MoneyCountChangedSignal.h"

using namespace FrameworkTest;
using Tamrin::Bootstrap;

namespace {

// Clears the money signal and listens to it when its state initialises, as the game's
// listeners do; the signal outlives the scene.
class MoneyListener : public Tamrin::GameSystem, public Tamrin::IIniting {
public:
    std::vector<int32_t> received;
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Tamrin::GameSystem>(*this); }
    void OnInit() override {
        auto& signal = Engine::Signals::Get<MoneyCountChangedSignal>();
        // The lambda below captures this, so a listener left from an earlier load would push into
        // a destroyed object. Clearing first also keeps the listener count at one after a reload.
        signal.RemoveAllListeners();
        signal.AddListener([this](int32_t money) { received.push_back(money); }, 0);
    }
};

// N only makes distinct classes: the start refuses a scene in which one system class appears
// twice, so two users of the same panel need two types.
template <int N>
class ScreenUser : public Tamrin::GameSystemWithScreen<Panel<4>> {
public:
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Tamrin::GameSystemWithScreen<Panel<4>>>(*this); }
    // Exposes the inherited panel reference so that a test can compare addresses.
    Panel<4>* Screen() const { return screen.Get(); }
};

// Works with a panel class that no test scene has; journals every call it gets.
class LonelyScreenUser : public Tamrin::GameSystemWithScreen<Panel<9>>,
                         public Tamrin::IIniting,
                         public Tamrin::IUpdating,
                         public Tamrin::IDisposing {
public:
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Tamrin::GameSystemWithScreen<Panel<9>>>(*this); }
    // Tells apart a run with and without the panel, although the test that uses this class expects
    // no line from it at all.
    void OnInit() override { journal.push_back("lonely.OnInit " + std::string(screen ? "screen" : "none")); }
    void OnUpdate() override { journal.push_back("lonely.OnUpdate"); }
    void OnDispose() override { journal.push_back("lonely.OnDispose"); }
};

// Reads the player and round records from its OnInit on, as the game's systems do.
class RecordReader : public Tamrin::GameSystem, public Tamrin::IIniting, public Tamrin::IUpdating {
public:
    // Declares what OnInit dereferences. The bootstrap compares these flags with what was injected
    // and refuses the system when one is missing, which is why OnInit has no null checks.
    Tamrin::ERecords NeededRecords() const override {
        return Tamrin::ERecords::Player | Tamrin::ERecords::Game;
    }
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Tamrin::GameSystem>(*this); }
    void OnInit() override {
        // Touches both records; with fresh ones the sum is 0, so the journal line reads
        // "reader.OnInit 0".
        journal.push_back("reader.OnInit " + std::to_string(player->moneyCount() + game->payed));
    }
    void OnUpdate() override { journal.push_back("reader.OnUpdate"); }
};

class StartupTest : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        // The strings are the type names used in the scene text and in error messages, so they
        // must match both. Panel<9> is registered although no scene holds it, since the
        // missing-panel error prints it as PanelI.
        Engine::Registry::Component<MoneyListener>("MoneyListener");
        Engine::Registry::Component<ScreenUser<1>>("ScreenUserA");
        Engine::Registry::Component<ScreenUser<2>>("ScreenUserB");
        Engine::Registry::Component<Panel<9>>("PanelI");
        Engine::Registry::Component<LonelyScreenUser>("LonelyScreenUser");
        Engine::Registry::Component<RecordReader>("RecordReader");
    }
};

// Keeps the lines that contain part anywhere, in their original order. That serves for a call such
// as ".OnInit", which is followed by record letters, as well as for a leading system name such as
// "lonely.".
std::vector<std::string> WithSuffix(const std::vector<std::string>& lines, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

}  // namespace

TEST_F(StartupTest, SceneStartsWithRecordsInjectedBeforeInitAndNestedChangePublishesInnerState) {
    // State numbers as the tests use them: 1 Loading, 2 GarageSelecting, 5 Bid, 6 Intro, 10
    // Result. Here Intro starts and may go to Loading, which ProbeA asks for from its OnInit.
    Load(Scene(R"("firstGameState": 6)",
               {State(6, R"("allowedTransitions": [1])",
                      {Sys("ProbeA", "a", R"("changeOnInit": 1)"), Sys("ProbeB", "b")}),
                State(1, R"("allowedTransitions": [2])", {Sys("ProbeC", "c"), Sys("ProbeD", "off", "", false)}),
                State(2, "", {})}));

    // Start steps at 0 see no records; every OnInit, at the bootstrap's 500, sees all three. The
    // change requested by a's OnInit runs inside it, before b's OnInit.
    const std::vector<std::string> expected = {"a.OnInit PCG", "c.OnInit PCG", "b.OnInit PCG"};
    // Taken once and filtered twice, because a second Take would find the journal empty.
    auto calls = Take();
    auto starts = WithSuffix(calls, ".Start");
    std::sort(starts.begin(), starts.end());  // equal execution orders run in no promised order
    EXPECT_EQ(starts, (std::vector<std::string>{"a.Start ---", "b.Start ---", "c.Start ---"}));
    EXPECT_EQ(WithSuffix(calls, ".OnInit"), expected);
    // Three starts and three inits make six; the inactive ProbeD adds neither.
    EXPECT_EQ(calls.size(), 6u) << "a system on an inactive child is not a system of the state";
    // The change to Loading finishes while Intro is still being activated. When that outer
    // activation returns, it must not put Intro back as the current state.
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::Loading);
    EXPECT_EQ(Bootstrap::GetLastGamestate(), EGamestate::Intro);
    EXPECT_TRUE(log.Contains("State changed to Loading!"));

    // Player record (from the 10s), configuration, per-round record: shared, not copied.
    ASSERT_EQ(Bootstrap::itemsToInject.size(), 3u);
    auto* a = Get<Probe<1>>("States/State6/a");
    auto* c = Get<Probe<3>>("States/State1/c");
    EXPECT_EQ(a->Player(), Bootstrap::itemsToInject[0].get());
    EXPECT_EQ(a->Config(), Bootstrap::itemsToInject[1].get());
    EXPECT_EQ(a->Game(), Bootstrap::itemsToInject[2].get());
    // Both states' systems point at one round record, so a write by one is seen by the other.
    EXPECT_EQ(c->Game(), a->Game());
    EXPECT_EQ(a->Config()->passCost, 50);
    EXPECT_EQ(Get<Probe<4>>("States/State1/off")->Config(), nullptr);
    // Systems a, b and c are counted across both states, whichever state is current.
    EXPECT_EQ(Bootstrap::systems.Size(), 3u);
    EXPECT_EQ(&Bootstrap::GetSystem<Probe<3>>(), c);
    // The lookup wants the concrete class; asking for the base class throws even with three
    // systems registered.
    EXPECT_THROW(Bootstrap::GetSystem<Tamrin::GameSystem>(), std::runtime_error);
    EXPECT_EQ(OpenPanels(), (std::vector<int>{1}));

    // Arming is deferred: the first frame's passes find empty arrays; the queue arms them.
    tw.Frame(0.02);
    EXPECT_TRUE(Take().empty());
    // A frame of 0.02 s gives one fixed pass and then one update pass. Only c, in the current
    // state Loading, is called; a and b of Intro stay silent.
    tw.Frame(0.02);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnFixedUpdate", "c.OnUpdate"}));
}

TEST_F(StartupTest, StartOrderEntersLaterStatesThroughTheMachineWithoutTheBootstrap) {
    // Walks the order 6, 1, 10: Intro allows 1, so Loading is entered, but Loading allows only 2,
    // so the step to 10 is refused and Loading remains current.
    Load(Scene(R"("useArray": true, "gameStatesOrder": [6, 1, 10])",
               {State(6, R"("allowedTransitions": [1])", {Sys("ProbeA", "intro")}),
                State(1, R"("allowedTransitions": [2])", {Sys("ProbeB", "loading")}),
                State(10, "", {Sys("ProbeC", "result")})}));
    EXPECT_EQ(WithSuffix(Take(), ".OnInit"), (std::vector<std::string>{"intro.OnInit PCG", "loading.OnInit PCG"}));
    EXPECT_TRUE(log.Contains("Not allowed transition from Loading to Result!"));
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::Loading);
    EXPECT_EQ(Bootstrap::GetLastGamestate(), EGamestate{}) << "the start order does not pass through the bootstrap";
    // Result still has its entry in the table although it was never entered: the table holds the
    // setupers found, not the states visited.
    std::vector<EGamestate> types;
    for (auto* s : Bootstrap::gameStates) types.push_back(s->Type());
    EXPECT_EQ(types, (std::vector<EGamestate>{EGamestate::Intro, EGamestate::Loading, EGamestate::Result}));
}

TEST_F(StartupTest, ListedSetupersAreUsedInListOrderAndOthersIgnored) {
    // The list names state 2 before state 1, the reverse of their order in the scene, so the
    // result shows which order wins. State 6 is in the scene but not in the list.
    Load(Scene(R"("getFromScene": false, "firstGameState": 2, "gameStateSetupers": [{"ref": "state2"}, {"ref": "state1"}])",
               {State(1, "", {Sys("ProbeA", "a")}), State(2, "", {Sys("ProbeB", "b")}), State(6, "", {Sys("ProbeC", "c")})}));
    std::vector<EGamestate> types;
    for (auto* s : Bootstrap::gameStates) types.push_back(s->Type());
    EXPECT_EQ(types, (std::vector<EGamestate>{EGamestate::GarageSelecting, EGamestate::Loading}));
    EXPECT_EQ(Bootstrap::systems.Size(), 2u);
    EXPECT_EQ(Get<Probe<3>>("States/State6/c")->Game(), nullptr) << "an unlisted setuper's system is no system";
}

TEST_F(StartupTest, SubStatesInitUpdateAndOpenPanelsInOrderAndRestartingMembersCycle) {
    // Bid (restarting) runs Loading before and Result after it. Additional panels: Loading's 2,
    // Bid's 6, Result's 1.
    Load(Scene(R"("firstGameState": 5)",
               {State(1, R"("useAdditionalScreens": true, "additionalScreens": [2])", {Sys("ProbeA", "l")}),
                State(5, R"("isRestarting": true, "allowedTransitions": [5], "useAdditionalStates": true,
                         "additionalStatesInTheBegining": [1], "additionalStatesInTheEnd": [10],
                         "useAdditionalScreens": true, "additionalScreens": [6])",
                      {Sys("ProbeB", "b")}),
                State(10, R"("useAdditionalScreens": true, "additionalScreens": [1], "additionalStatesInTheEnd": [6])",
                      {Sys("ProbeC", "r")})}));
    EXPECT_EQ(WithSuffix(Take(), ".OnInit"), (std::vector<std::string>{"l.OnInit PCG", "b.OnInit PCG", "r.OnInit PCG"}));
    // Panel 1 is here as Result's additional panel, and Bid's main panel 5 comes last, after the
    // additional ones.
    EXPECT_EQ(OpenPanels(), (std::vector<int>{6, 1, 5})) << "Loading's extra panel closed by Bid's own, Result's main never opened";
    EXPECT_TRUE(Get<Tamrin::UIScreen>("Canvas/Panel6")->Screen()->ActiveSelf());

    // The first frame only arms the arrays and the second runs them, so two frames give one pass
    // of each kind. Within a pass the order is sub-states before Bid, Bid, then those after it.
    tw.Frames(2, 0.02);
    EXPECT_EQ(Take(), (std::vector<std::string>{"l.OnFixedUpdate", "b.OnFixedUpdate", "r.OnFixedUpdate",
                                               "l.OnUpdate", "b.OnUpdate", "r.OnUpdate"}));

    // Re-entering Bid disposes and initialises only the restarting member, and re-arms late.
    for (int round = 0; round < 2; ++round) {
        Bootstrap::ChangeGameState(EGamestate::Bid);
        EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnDispose", "b.OnInit PCG"}));
        // This single frame is spent on re-arming, and the next round empties the arrays again.
        // That is why b never gets an update between the rounds and the next Take shows only its
        // dispose and init.
        tw.Frame(0.02);
        EXPECT_TRUE(Take().empty());
    }
    // Just the two explicit changes are counted; entering Bid as the first state adds no such
    // message.
    EXPECT_EQ(log.Count("State changed to Bid!"), 2);
}

TEST_F(StartupTest, ChangeFromUpdateLetsTheRunningPassFinishExceptInReactivatedMembers) {
    struct Case {
        int target;
        std::vector<std::string> frame;
    };
    // With target 2, x asks for GarageSelecting, z initialises inside that call, and y still gets
    // its turn. With target 1 the running array is emptied, so y is skipped, and x is not
    // initialised again because Loading is not restarting.
    const Case cases[] = {
        {2, {"x.OnUpdate", "z.OnInit PCG", "y.OnUpdate"}},
        {1, {"x.OnUpdate"}},  // Loading re-activated: its array is empty until re-armed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Both cases load their own scene within one test, so the static tables of the first must
        // go before the second starts.
        Bootstrap::ResetForTests();
        Load(Scene(R"("firstGameState": 1)",
                   {State(1, R"("allowedTransitions": [1, 2])",
                          {Sys("ProbeA", "x", R"("changeOnUpdate": )" + std::to_string(c.target)), Sys("ProbeB", "y")}),
                    State(2, "", {Sys("ProbeC", "z")})}));
        // This frame arms the updates; its lines and those of the start are dropped so that the
        // next frame stands alone.
        tw.Frame();
        Take();
        tw.Frame();
        std::vector<std::string> updates;
        // Fixed-step lines are left out, so the comparison does not depend on how many fixed steps
        // fall into the frame.
        for (const auto& line : Take())
            if (line.find("Fixed") == std::string::npos) updates.push_back(line);
        EXPECT_EQ(updates, c.frame);
        EXPECT_EQ(static_cast<int>(Bootstrap::GetCurrentGamestate()), c.target);
    }
}

TEST_F(StartupTest, RefusedChangeLogsKeepsStateAndReactivatesIt) {
    // Result has a setuper here, so the refusal below comes from the allowed list, which holds
    // only 2, and not from a missing state.
    Load(Scene(R"("firstGameState": 5)",
               {State(5, R"("isRestarting": true, "allowedTransitions": [2])", {Sys("ProbeA", "bid")}),
                State(2, "", {Sys("ProbeB", "select")}), State(10, "", {})}));
    Take();
    // Two frames bring bid past arming and into running updates; otherwise the empty frame after
    // the refusal would prove nothing.
    tw.Frames(2);
    Take();

    // Bid is left before the refusal takes effect and is then activated again. Being restarting,
    // its system is disposed and initialised once more although the state stays the same.
    Bootstrap::ChangeGameState(EGamestate::Result);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Not allowed transition from Bid to Result!"}));
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::Bid);
    // The last state is Bid as well: a refused change leaves current and last naming the same
    // state.
    EXPECT_EQ(Bootstrap::GetLastGamestate(), EGamestate::Bid);
    EXPECT_EQ(Take(), (std::vector<std::string>{"bid.OnDispose", "bid.OnInit PCG"}));
    EXPECT_EQ(OpenPanels(), (std::vector<int>{5}));
    tw.Frame();
    EXPECT_TRUE(Take().empty()) << "re-activation empties the update arrays until re-armed";

    // An allowed change still works after a refused one, and panel 5 gives way to panel 2.
    Bootstrap::ChangeGameState(EGamestate::GarageSelecting);
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::GarageSelecting);
    EXPECT_EQ(Bootstrap::GetLastGamestate(), EGamestate::Bid);
    EXPECT_EQ(OpenPanels(), (std::vector<int>{2}));

    // A setuper without allowed targets describes a state that can never be left.
    Bootstrap::ChangeGameState(EGamestate::Result);
    EXPECT_TRUE(log.Contains("Not allowed transition from GarageSelecting to Result!"));
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::GarageSelecting);
}

TEST_F(StartupTest, ReloadAppendsFreshRecordsAndLeavesOneListenerPerSignalAndEvent) {
    const std::string scene =
        Scene(R"("firstGameState": 1)",
              {State(1, R"("isRestarting": true, "allowedTransitions": [2])", {Sys("ProbeA", "l"), Plain("MoneyListener", "m")}),
               State(2, "", {Sys("ProbeB", "s")}),
               State(10, R"("isRestarting": true)", {Sys("ProbeC", "never")})});
    Load(scene);
    Bootstrap::ChangeGameState(EGamestate::GarageSelecting);
    // A copy of the shared pointers, not a reference: it keeps the first load's records alive, so
    // a new record cannot reuse an old address and pass for the same object.
    auto firstItems = Bootstrap::itemsToInject;
    int saves = 0, poolClears = 0;
    Bootstrap::OnSaveEvent.Subscribe([&] { ++saves; });
    Bootstrap::SetPoolClearHook([&] {
        EXPECT_EQ(saves, 1) << "saved before the pool is cleared";
        ++poolClears;
    });
    Take();

    // Index 0 is the build scene to load. The hook above checks the order inside this call: the
    // save event has been raised once by the time the pool is cleared.
    Bootstrap::GameRestart(0);
    // Every state once, never-activated ones included; l was disposed when left and is again.
    EXPECT_EQ(Take(), (std::vector<std::string>{"l.OnDispose", "s.OnDispose", "never.OnDispose"}));
    EXPECT_EQ(poolClears, 1);
    EXPECT_EQ(tw.World().SceneLoadCount(), 1) << "the reload waits for the end of the frame";
    tw.Frame();
    ASSERT_EQ(tw.World().SceneLoadCount(), 2);

    ASSERT_EQ(Bootstrap::itemsToInject.size(), 6u);
    // Items 0 to 2 are the first load's player record, configuration and round record; 3 to 5 are
    // the second load's in the same order. Only the configuration is the same object in both.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Bootstrap::itemsToInject[i], firstItems[i]);
    EXPECT_NE(Bootstrap::itemsToInject[3], firstItems[0]);
    EXPECT_EQ(Bootstrap::itemsToInject[4], firstItems[1]) << "one configuration asset per path";
    auto* l = Get<Probe<1>>("States/State1/l");
    EXPECT_EQ(l->Player(), Bootstrap::itemsToInject[3].get());
    EXPECT_EQ(l->Game(), Bootstrap::itemsToInject[5].get());
    EXPECT_EQ(Bootstrap::GetLastGamestate(), EGamestate::Loading);

    auto& signal = Engine::Signals::Get<MoneyCountChangedSignal>();
    // Each of the two loads ran a MoneyListener's OnInit, yet one listener is left, the one of the
    // new scene.
    EXPECT_EQ(signal.ListenerCount(), 1u);
    // The listener receives the value as it was passed, -50, while the getter afterwards reads
    // 1000, so the two are checked separately.
    l->Player()->moneyCount(-50);
    EXPECT_EQ(Get<MoneyListener>("States/State1/m")->received, (std::vector<int32_t>{-50}));
    EXPECT_EQ(l->Player()->moneyCount(), 1000);
    // These events are static and survive the reload; a count of 2 would mean that the first
    // load's handlers are still called beside the new ones.
    for (size_t count : {Bootstrap::OnGameStartEvent.HandlerCount(), Bootstrap::OnGamePreStartEvent.HandlerCount(),
                         Bootstrap::OnStateChangedEvent.HandlerCount()})
        EXPECT_EQ(count, 1u);
    EXPECT_EQ(Bootstrap::OnSaveEvent.HandlerCount(), 0u) << "the earlier load's handler was dropped";
}

// A player may play for hours: only the previous load's records stay behind the current ones.
TEST_F(StartupTest, ManyReloadsKeepTheInjectionListToTheLastTwoLoads) {
    Load(Scene(R"("firstGameState": 1)", {State(1, "", {Sys("ProbeA", "a")})}));
    // The last item is the per-round record. A weak pointer watches it without keeping it alive,
    // so expiry shows that the list and the old scene have let go.
    const std::weak_ptr<Engine::Object> firstRound = Bootstrap::itemsToInject.back();
    // Four reloads after the first load make five loads. At three records each the list would hold
    // 15; trimmed to two loads it holds 6, and the current ones sit at 3 to 5.
    for (int reload = 0; reload < 4; ++reload) {
        Bootstrap::GameRestart(0);
        tw.Frame();
    }
    ASSERT_EQ(tw.World().SceneLoadCount(), 5);
    ASSERT_EQ(Bootstrap::itemsToInject.size(), 6u);
    EXPECT_TRUE(firstRound.expired()) << "the first load's per-round record is released";
    auto* a = Get<Probe<1>>("States/State1/a");
    EXPECT_EQ(a->Player(), Bootstrap::itemsToInject[3].get());
    EXPECT_EQ(a->Game(), Bootstrap::itemsToInject[5].get());
}

TEST_F(StartupTest, PanelSystemsTakeTheirPanelInStart) {
    Load(Scene(R"("firstGameState": 5)", {State(5, "", {Plain("ScreenUserA", "u1"), Plain("ScreenUserB", "u2")})}));
    auto* u1 = Get<ScreenUser<1>>("States/State5/u1");
    auto* u2 = Get<ScreenUser<2>>("States/State5/u2");
    ASSERT_NE(u1->Screen(), nullptr);
    EXPECT_EQ(u1->Screen(), u2->Screen());
    // The class number and the state number differ: Panel<4> is the class on the panel object of
    // state 5.
    EXPECT_EQ(u1->Screen(), Get<Panel<4>>("Canvas/Panel5"));
    // The count stays at 1 although two systems took the same panel, so sharing it does not
    // subscribe it twice.
    EXPECT_EQ(u1->Screen()->subscribed, 1);
}

TEST_F(StartupTest, SystemWithoutItsPanelIsReportedOnceAndNeverRunsWhileTheRestPlays) {
    // Bid is restarting, so leaving it disposes its systems. The start, the frames and the change
    // thus pass the points where OnInit, OnUpdate and OnDispose would reach lonely.
    Load(Scene(R"("firstGameState": 5)",
               {State(5, R"("isRestarting": true, "allowedTransitions": [10])",
                      {Plain("LonelyScreenUser", "lonely"), Sys("ProbeA", "a")}),
                State(10, "", {Sys("ProbeB", "b")})}));
    tw.Frames(3);
    Bootstrap::ChangeGameState(EGamestate::Result);
    tw.Frames(2);

    // The whole error list is compared, so a second report during the frames or the state change
    // fails the test.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                "GameStateInstaller on 'Installers': system LonelyScreenUser on 'States/State5/lonely' "
                                "needs a panel of class PanelI, which the scene lacks; it will not run"});
    const auto calls = Take();
    EXPECT_TRUE(WithSuffix(calls, "lonely.").empty()) << ::testing::PrintToString(calls);
    EXPECT_FALSE(WithSuffix(calls, "a.OnUpdate").empty());
    EXPECT_FALSE(WithSuffix(calls, "a.OnDispose").empty());
    EXPECT_FALSE(WithSuffix(calls, "b.OnInit").empty());
    EXPECT_EQ(Bootstrap::GetCurrentGamestate(), EGamestate::Result);
    // The refused system is also absent from the lookup, so other code gets an exception and not a
    // half-built system.
    EXPECT_THROW(Bootstrap::GetSystem<LonelyScreenUser>(), std::runtime_error);
}

// Without the injection, or without the installer of a record, a system that reads the record
// would fail in its first OnInit; it is refused once, by name, and the rest of the scene plays.
TEST_F(StartupTest, SystemWhoseRecordsAreNotInjectedIsReportedOnceAndNeverRuns) {
    // The installer text is cut out of the scene with one neighbouring comma, after it or before
    // it, so the component list stays valid JSON. The row with a null installer leaves the scene
    // whole and serves as the control.
    const struct {
        const char* name;
        const char* installer;  // taken out of the scene
        std::string error;
    } cases[] = {
        {"both installers", nullptr, ""},
        {"no injections installer", R"({"type": "InjectionsInstaller"}, )",
         "Bootstrap on 'Boot': system RecordReader on 'States/State5/reader' needs PlayerData and "
         "GameData, which nothing injected (the scene lacks its InjectionsInstaller or the installer "
         "of that record); it will not run"},
        {"no player installer", R"(, {"type": "FakePlayerInstaller"})",
         "Bootstrap on 'Boot': system RecordReader on 'States/State5/reader' needs PlayerData, which "
         "nothing injected (the scene lacks its InjectionsInstaller or the installer of that "
         "record); it will not run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bootstrap::ResetForTests();
        journal.clear();
        log.Clear();
        std::string scene =
            Scene(R"("firstGameState": 5)", {State(5, "", {Plain("RecordReader", "reader"), Sys("ProbeA", "a")})});
        // The text must match what Scene writes, character for character: if find fails, erase
        // throws out_of_range, so a changed fixture cannot silently turn the case into the
        // control.
        if (c.installer) scene.erase(scene.find(c.installer), std::string(c.installer).size());
        Load(scene);
        tw.Frames(3);
        const auto calls = Take();
        if (c.error.empty()) {
            EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
            EXPECT_EQ(WithSuffix(calls, "reader.OnInit"), std::vector<std::string>{"reader.OnInit 0"});
            continue;
        }
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});
        EXPECT_TRUE(WithSuffix(calls, "reader.").empty()) << ::testing::PrintToString(calls);
        // ProbeA runs in the same scene with the same records missing, so the refusal hits the
        // single system and not its state.
        EXPECT_FALSE(WithSuffix(calls, "a.OnUpdate").empty()) << ::testing::PrintToString(calls);
        EXPECT_THROW(Bootstrap::GetSystem<RecordReader>(), std::runtime_error);
    }
}

TEST_F(StartupTest, BrokenSceneConfigurationStopsTheStartWithANamedError) {
    const std::string probe = Sys("ProbeA", "a");
    // Type 5 repeats the state of an existing panel, while the row for classes below uses type 3
    // with PanelA, so that one collides by class.
    const std::string dupPanelType =
        R"({"name": "Extra", "components": [{"type": "UIScreen", "fields": {"type": 5}}], "children": [{"name": "C"}]})";
    const std::string dupPanelClass =
        R"({"name": "Extra", "components": [{"type": "PanelA", "fields": {"type": 3}}], "children": [{"name": "C"}]})";
    struct Case {
        const char* name;
        std::string scene;
        std::string error;
    };
    // Each error is a fragment to look for. The duplicate system sits in two different states, as
    // the check spans the scene. The row with an empty order has a valid firstGameState, which
    // useArray overrules. State 7 appears in its message as a number, where Intro appears by name.
    const Case cases[] = {
        {"duplicate system class",
         Scene(R"("firstGameState": 1)", {State(1, "", {probe}), State(2, "", {Sys("ProbeB", "b"), Sys("ProbeA", "again")})}),
         "system class ProbeA appears twice, on 'States/State1/a' and 'States/State2/again'"},
        {"duplicate setuper type",
         Scene(R"("firstGameState": 1)",
               {State(1, "", {probe}), R"({"name": "Twin", "components": [{"type": "GameStateSetuper", "fields": {"type": 1}}]})"}),
         "setupers 'States/State1' and 'States/Twin' both describe state Loading"},
        {"missing sub-state",
         Scene(R"("firstGameState": 1)",
               {State(1, R"("useAdditionalStates": true, "additionalStatesInTheEnd": [10])", {probe})}),
         "setuper 'States/State1' lists Result in additionalStatesInTheEnd, but no setuper describes that state"},
        {"missing first state", Scene(R"("firstGameState": 6)", {State(1, "", {probe})}),
         "the first state Intro (firstGameState) has no setuper"},
        {"missing first state in the order", Scene(R"("useArray": true, "gameStatesOrder": [7])", {State(1, "", {probe})}),
         "the first state 7 (gameStatesOrder[0]) has no setuper"},
        {"empty start order", Scene(R"("useArray": true, "firstGameState": 1)", {State(1, "", {probe})}),
         "useArray is on but gameStatesOrder is empty"},
        {"duplicate panel type", Scene(R"("firstGameState": 1)", {State(1, "", {probe})}, dupPanelType),
         "both belong to state Bid; no panel table was built"},
        {"duplicate panel class", Scene(R"("firstGameState": 1)", {State(1, "", {probe})}, dupPanelClass),
         "are of the same class PanelA; no panel table was built"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bootstrap::ResetForTests();
        journal.clear();
        log.Clear();
        Load(c.scene);
        bool named = false;
        // One matching line is enough, because a failed start logs further errors, such as the
        // missing current state.
        for (const auto& e : log.Errors()) named = named || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(named) << ::testing::PrintToString(log.Errors());
        // A refused configuration leaves nothing half done: no current state, no state table and
        // no handler that would react to a change.
        EXPECT_EQ(Bootstrap::currentState, nullptr);
        EXPECT_TRUE(Bootstrap::gameStates.empty());
        EXPECT_EQ(Bootstrap::OnStateChangedEvent.HandlerCount(), 0u);
        EXPECT_TRUE(log.Contains("no current game state"));
        EXPECT_TRUE(WithSuffix(journal, ".OnInit").empty());
        // Asking for a change without a current state throws, even for Loading, which most of
        // these scenes describe.
        EXPECT_THROW(Bootstrap::ChangeGameState(EGamestate::Loading), std::runtime_error);
        tw.Frame();  // the loop idles without a state
    }
}

TEST_F(StartupTest, EmptyAdditionalInjectionStopsTheGameBeforeItStarts) {
    std::string scene = Scene(R"("firstGameState": 1)", {State(1, "", {Sys("ProbeA", "a")})});
    const std::string plain = R"({"type": "InjectionsInstaller"})";
    // The second entry is null and indexes count from 0, hence additionalInjections[1] in the
    // error. It surfaces when the first field is injected, the player of ProbeA, and no OnInit
    // follows.
    scene.replace(scene.find(plain), plain.size(),
                  R"({"type": "InjectionsInstaller", "fields": {"additionalInjections": [{"asset": "GameConfig"}, null]}})");
    Load(scene);
    EXPECT_TRUE(log.Contains("additionalInjections[1] is empty (met at field 'player' of ProbeA on 'States/State1/a')"))
        << ::testing::PrintToString(log.Errors());
    EXPECT_TRUE(WithSuffix(Take(), ".OnInit").empty());
}

TEST(BootstrapEvent, HandlersRunInSubscriptionOrderOnTheListAsRaisingBegan) {
    Tamrin::Bootstrap::ResetForTests();
    std::vector<std::string> order;
    Bootstrap::OnSaveEvent.Subscribe([&] {
        order.push_back("first");
        Bootstrap::OnSaveEvent.Subscribe([&] { order.push_back("late"); });
    });
    // Subscribe returns the token that Unsubscribe needs later.
    auto second = Bootstrap::OnSaveEvent.Subscribe([&] { order.push_back("second"); });
    Bootstrap::SaveGame();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    Bootstrap::OnSaveEvent.Unsubscribe(second);
    order.clear();
    // The first save has added one late handler, which runs now. The first handler adds another
    // during this save, and that one has to wait for the next, so late appears once.
    Bootstrap::SaveGame();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "late"}));
    // The handlers hold references to the local order while the event is static, so they must be
    // dropped before the test returns.
    Tamrin::Bootstrap::ResetForTests();
}

// Handlers run inside whatever raised the event; even raised from outside any frame, a scene
// replacement they ask for waits for the end of the next frame, so the next handler still finds
// the scene it knew.
TEST(BootstrapEvent, ASceneReplacedFromAHandlerWaitsForTheEndOfTheFrame) {
    Tamrin::Bootstrap::ResetForTests();
    Testing::TestWorld tw;
    tw.Assets().Write("Scenes/Round.json", R"({"objects": [{"name": "Host"}]})");
    tw.World().SetBuildScenes({"Scenes/Round.json"});
    // Outside a handler the same call loads at once, which makes this load number 1 and the base
    // for the counts below.
    ASSERT_TRUE(tw.World().LoadSceneNow(0));
    Engine::Log::LogCapture log;
    const Engine::Ref<Engine::SceneObject> oldHost(tw.World().Find("Host"));
    // Both flags start at the failing value, so a handler that never runs fails the test too.
    bool loadedInside = true, nextSawTheScene = false;
    Bootstrap::OnSaveEvent.Subscribe([&] {
        tw.World().LoadSceneNow(0);
        // False only if the load count is still 1 and the old object still exists right after the
        // request.
        loadedInside = tw.World().SceneLoadCount() != 1 || !oldHost;
    });
    Bootstrap::OnSaveEvent.Subscribe([&] { nextSawTheScene = bool(oldHost); });
    Bootstrap::SaveGame();
    EXPECT_FALSE(loadedInside);
    EXPECT_TRUE(nextSawTheScene);
    tw.Frame();
    EXPECT_EQ(tw.World().SceneLoadCount(), 2);
    // The new scene has a Host as well, but the reference follows the old object and not its name,
    // so it turns empty.
    EXPECT_FALSE(oldHost);
    EXPECT_TRUE(log.Contains("LoadSceneNow(0) was called from an event handler"));
    Tamrin::Bootstrap::ResetForTests();
}
