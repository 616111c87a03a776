/*
 * Drives GameState objects directly, with no scene, installer or bootstrap, to pin down which
 * callbacks reach which systems and when. Activation initialises, deactivation disposes depending
 * on the restarting flag, and the update arrays are filled one frame after activation. The small
 * components below live in a test world and write to one shared list of calls, which the tests
 * compare with the expected order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/GameState.h"
#include "support/TestWorld.h"

using Tamrin::EGamestate;
using Tamrin::GameState;

namespace {
std::vector<std::string> calls;

// Leaves out the fixed-update interface, which FixedOnly covers alone, so the sorting test can see
// each system land only in the arrays it belongs to.
class InitUpdateDispose : public Engine::Component,
                          public Tamrin::IIniting,
                          public Tamrin::IUpdating,
                          public Tamrin::IDisposing {
public:
    std::string tag;
    void OnInit() override { calls.push_back(tag + ".init"); }
    void OnUpdate() override { calls.push_back(tag + ".update"); }
    void OnDispose() override { calls.push_back(tag + ".dispose"); }
};
class FixedOnly : public Engine::Component, public Tamrin::IFixedUpdating {
public:
    void OnFixedUpdate() override { calls.push_back("fixed"); }
};
class NotASystem : public Engine::Component {};

struct GameStateTest : ::testing::Test {
    void SetUp() override { calls.clear(); }
    template <class T>
    T* Add(const std::string& tag = "") {
        auto* c = tw.World().CreateObject(tag.empty() ? "obj" : tag)->AddComponent<T>();
        // Needs to be resolved at compile time, because the other component classes have no tag
        // member to assign.
        if constexpr (std::is_same_v<T, InitUpdateDispose>) c->tag = tag;
        return c;
    }
    std::unique_ptr<GameState> Make(EGamestate type, bool restarting, std::vector<Engine::Component*> systems) {
        return std::make_unique<GameState>(type, restarting, std::vector<EGamestate>{}, systems);
    }
    Testing::TestWorld tw;
};
}  // namespace

TEST_F(GameStateTest, SystemsAreSortedOnceIntoTypedArraysInTheirOrder) {
    auto* plain = Add<NotASystem>();
    auto* fixed = Add<FixedOnly>();
    auto* all = Add<InitUpdateDispose>("all");
    auto state = Make(EGamestate::Bid, false, {plain, fixed, all});

    ASSERT_EQ(state->Systems().size(), 3u);
    // The component without a system interface leaves a null in its place, so the list keeps its
    // three entries.
    EXPECT_EQ(state->Systems()[0], nullptr);
    EXPECT_EQ(state->InitingSystem(), (std::vector<Tamrin::IIniting*>{all}));
    EXPECT_EQ(state->DisposingSystem(), (std::vector<Tamrin::IDisposing*>{all}));
    EXPECT_EQ(state->UpdateSystems(), nullptr) << "absent before the first activation";
    EXPECT_EQ(state->StatesIncludingSubstates(), (std::vector<GameState*>{state.get()}));

    state->Activate();
    ASSERT_NE(state->UpdateSystems(), nullptr);
    EXPECT_TRUE(state->UpdateSystems()->empty());
    // The arrays exist but are still empty right after activation, so these two runs add nothing
    // and only the init call is recorded.
    state->RunUpdate();
    state->RunFixedUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"all.init"}));
    // The deferred step in this frame fills the arrays.
    tw.Frame();
    calls.clear();
    state->RunFixedUpdate();
    state->RunUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "all.update"}));
}

TEST_F(GameStateTest, InitRuleAndDisposalRuleOverThreeActivations) {
    struct Case {
        bool restarting;
        int inits, disposes;
    };
    // A plain state initialises once and is not disposed by a change. A restarting one initialises
    // on each of its three activations and is disposed by the two changes between them.
    for (const Case c : {Case{false, 1, 0}, Case{true, 3, 2}}) {
        SCOPED_TRACE(c.restarting);
        calls.clear();
        auto state = Make(EGamestate::Loading, c.restarting, {Add<InitUpdateDispose>("s")});
        state->Deactivate(false);  // never activated: nothing
        for (int i = 0; i < 3; ++i) {
            // Skipped on the first pass, so three activations enclose two deactivations.
            if (i) state->Deactivate(false);
            state->Activate();
            EXPECT_TRUE(state->isInited);
        }
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "s.init"), c.inits);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "s.dispose"), c.disposes);

        // The restart disposes whatever the flags and leaves them alone.
        state->Deactivate(false);
        calls.clear();
        const bool inited = state->isInited;
        state->Deactivate(true);
        EXPECT_EQ(calls, (std::vector<std::string>{"s.dispose"}));
        EXPECT_EQ(state->isInited, inited);
    }
}

TEST_F(GameStateTest, SubStatesJoinInOrderButNotTheirOwnSubStates) {
    auto a = Make(EGamestate::Loading, false, {Add<InitUpdateDispose>("a")});
    auto b = Make(EGamestate::Bid, false, {Add<InitUpdateDispose>("b")});
    auto c = Make(EGamestate::Result, false, {Add<InitUpdateDispose>("c")});
    auto d = Make(EGamestate::Intro, false, {Add<InitUpdateDispose>("d")});
    // Links d to c before c is linked to b, so d is already there to be picked up. Its absence
    // from the calls below shows that joining goes one level deep.
    c->ContactStates({}, {d.get()});
    b->ContactStates({a.get()}, {c.get()});

    b->Activate();
    tw.Frame();
    b->RunUpdate();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.init", "b.init", "c.init", "a.update", "b.update", "c.update"}));

    // A disposed sub-state: the restart visits each state itself, the change visits members.
    calls.clear();
    b->Deactivate(true);
    // Although a and c were initialised as members of b, a restart of b leaves them out, so they
    // are not disposed twice when the restart reaches them.
    EXPECT_EQ(calls, (std::vector<std::string>{"b.dispose"}));
}
