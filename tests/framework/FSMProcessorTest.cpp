/*
 * Drives a state machine whose states are owned objects stored under keys, and which refuses a
 * change when the current key's list of allowed targets lacks the new key. SetState gives the
 * machine its first state, ChangeState moves it on through the list check, and the captured log
 * shows which way a change went. The cases cover allowed and refused changes, misuse that throws,
 * and changes put off by a delay, which need frames of the test world to come due. MakeMachine
 * supplies the same small graph to the fixture tests, while the last test builds a machine on
 * string keys.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "framework/FSMProcessor.h"
#include "support/TestWorld.h"
#include "records/EGamestate.h"

using Tamrin::EGamestate;

namespace {

// Carries just a name, so a test can tell by text which state object is current.
struct Node {
    std::string name;
};
using Machine = Tamrin::FSMProcessor<EGamestate, Node>;

// Bid may only go to GarageBuyResult; Result can never be left; Loading has no list at all.
std::unique_ptr<Machine> MakeMachine() {
    auto m = std::make_unique<Machine>();
    m->AddState(EGamestate::Bid, std::make_unique<Node>(Node{"bid"}), {EGamestate::GarageBuyResult});
    // Re-entering a state has to be listed like other targets. GarageBuyResult names itself and
    // may be re-entered, while Result does not and is refused.
    m->AddState(EGamestate::GarageBuyResult, std::make_unique<Node>(Node{"buy"}),
                {EGamestate::GarageBuyResult, EGamestate::Result});
    // An empty list still counts as a list and refuses even Result itself. A key that was not
    // given a list, such as the default key, restricts nothing.
    m->AddState(EGamestate::Result, std::make_unique<Node>(Node{"result"}), {});
    // Loading is allowed here but has no state object, which lets the misuse test pass the list
    // check and then fail in the lookup.
    m->AddState(EGamestate::Intro, std::make_unique<Node>(Node{"intro"}), {EGamestate::Loading});
    return m;
}

struct FSMProcessorTest : ::testing::Test {
    Engine::Log::LogCapture log;
    Testing::TestWorld tw;
    std::unique_ptr<Machine> m = MakeMachine();
};

}  // namespace

TEST_F(FSMProcessorTest, ChangesFollowTheCurrentStatesAllowedList) {
    struct Case {
        EGamestate from, to;
        const char* state;  // afterwards
        const char* line;
        bool error;
    };
    const Case cases[] = {
        {EGamestate::Bid, EGamestate::GarageBuyResult, "buy", "State changed to GarageBuyResult!", false},
        {EGamestate::Bid, EGamestate::Result, "bid", "Not allowed transition from Bid to Result!", true},
        {EGamestate::Result, EGamestate::Bid, "result", "Not allowed transition from Result to Bid!", true},
        {EGamestate::Result, EGamestate::Result, "result", "Not allowed transition from Result to Result!", true},
        {EGamestate::GarageBuyResult, EGamestate::GarageBuyResult, "buy", "State changed to GarageBuyResult!", false},
        {EGamestate::Bid, static_cast<EGamestate>(7), "bid", "Not allowed transition from Bid to 7!", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        // SetState has no effect once a state is set, so each row needs a new machine. With the
        // old one, the second row would start from "buy" instead of "bid".
        m = MakeMachine();
        m->SetState(c.from);
        Node* before = m->State();
        log.Clear();
        m->ChangeState(c.to);
        EXPECT_EQ(m->State()->name, c.state);
        EXPECT_EQ(m->CurrentStateKey(), c.error ? c.from : c.to);
        // Compares addresses, because a recreated node would carry the same name. Changing to the
        // current key must keep the object.
        if (!c.error && c.from == c.to) {
            EXPECT_EQ(m->State(), before);
        }
        // Stops the test here if nothing was logged, since the next lines index the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, c.line);
        EXPECT_EQ(log.Lines()[0].level, c.error ? Engine::Log::ELevel::Error : Engine::Log::ELevel::Info);
    }
}

TEST_F(FSMProcessorTest, SetStateOnlyGivesTheFirstStateAndTheDefaultKeyIsUnrestricted) {
    EXPECT_EQ(m->State(), nullptr);
    EXPECT_EQ(m->CurrentStateKey(), EGamestate{});
    m->ChangeState(EGamestate::Result);  // key 0 has no list
    EXPECT_EQ(m->State()->name, "result");
    // The machine already has a state, so this call changes neither the object nor the key.
    m->SetState(EGamestate::Bid);
    EXPECT_EQ(m->State()->name, "result");
    EXPECT_EQ(m->CurrentStateKey(), EGamestate::Result);

    Machine fresh;
    EXPECT_TRUE(fresh.GetAllStates().empty());
    std::vector<std::string> names;
    for (Node* n : m->GetAllStates()) names.push_back(n->name);
    // The order is that of the AddState calls, not of the key values: Intro (6) comes after Result
    // (10).
    EXPECT_EQ(names, (std::vector<std::string>{"bid", "buy", "result", "intro"}));
}

TEST_F(FSMProcessorTest, MisuseFailsWithErrorsAndLeavesTheMachineAsItWas) {
    EXPECT_THROW(m->AddState(EGamestate::Bid, std::make_unique<Node>(), {}), std::invalid_argument);
    // Result's list is empty but present, so a second one is refused just as for Bid.
    EXPECT_THROW(m->AddTransition(EGamestate::Result, {}), std::invalid_argument);
    EXPECT_THROW(m->GetState(EGamestate::Loading), std::out_of_range);
    EXPECT_EQ(m->GetAllStates().size(), 4u);

    // A key with a list but no state: the state goes in, then its second list is refused.
    m->AddTransition(EGamestate::GarageSelecting, {EGamestate::Bid});
    EXPECT_THROW(m->AddState(EGamestate::GarageSelecting, std::make_unique<Node>(Node{"select"}), {}),
                 std::invalid_argument);
    EXPECT_EQ(m->GetState(EGamestate::GarageSelecting).name, "select");
    EXPECT_EQ(m->GetAllStates().size(), 5u);

    // Allowed but without a state: the line is written, then the lookup fails.
    m->SetState(EGamestate::Intro);
    log.Clear();
    EXPECT_THROW(m->ChangeState(EGamestate::Loading), std::out_of_range);
    EXPECT_EQ(log.Infos(), (std::vector<std::string>{"State changed to Loading!"}));
    // The failed lookup comes before the state and key are replaced, so both still belong to
    // Intro.
    EXPECT_EQ(m->State()->name, "intro");
    EXPECT_EQ(m->CurrentStateKey(), EGamestate::Intro);

    Machine empty;
    EXPECT_THROW(empty.SetState(EGamestate::Bid), std::out_of_range);
    // SetState, unlike ChangeState, has stored the key by the time its lookup throws, so the key
    // reads Bid while the state is null.
    EXPECT_EQ(empty.CurrentStateKey(), EGamestate::Bid);
    EXPECT_EQ(empty.State(), nullptr);
}

TEST_F(FSMProcessorTest, DelayedChangeRunsOnRealTimeAndLogsItsErrors) {
    m->SetState(EGamestate::Bid);
    m->ChangeState(EGamestate::GarageBuyResult, 0.0f);
    EXPECT_EQ(m->State()->name, "buy") << "a zero delay changes inside the call";

    m->ChangeState(EGamestate::Result, 0.5f);
    EXPECT_EQ(m->State()->name, "buy");
    // 0.25 and 0.5 are exact in binary, so two such frames reach the delay without rounding:
    // nothing after the first, the change after the second.
    tw.Frame(0.25);
    EXPECT_EQ(m->State()->name, "buy");
    tw.Frame(0.25);
    EXPECT_EQ(m->State()->name, "result");

    // The check uses the state at the end of the delay: Result cannot be left.
    m->ChangeState(EGamestate::Bid, 0.1f);
    tw.Frame(0.1);
    EXPECT_TRUE(log.Contains("Not allowed transition from Result to Bid!"));

    // Without a list for the default key the check passes, and the lookup throws once the delay
    // ends. The error is logged and does not escape from the frame.
    Machine loose;
    loose.ChangeState(EGamestate::Loading, 0.1f);
    EXPECT_NO_THROW(tw.Frame(0.1));
    EXPECT_TRUE(log.Contains("Unhandled error in a delayed state change to Loading"));

    m->ChangeState(EGamestate::Result, 0.1f);
    // Destroys the machine while a change is still pending, so the pending step has to notice that
    // its target is gone.
    m.reset();
    EXPECT_NO_THROW(tw.Frame(0.1)) << "a machine discarded meanwhile is skipped";
}

TEST(FSMProcessorKeys, AnyKeyWithEqualityWorksAndIsNamedInTheLog) {
    // No delayed change is used here, so the log capture is enough and no test world is needed.
    Engine::Log::LogCapture log;
    Tamrin::FSMProcessor<std::string, Node> m;
    m.AddState("idle", std::make_unique<Node>(Node{"i"}), {"run"});
    m.AddState("run", std::make_unique<Node>(Node{"r"}), {});
    m.SetState("idle");
    m.ChangeState("run");
    m.ChangeState("idle");
    EXPECT_EQ(log.Infos(), (std::vector<std::string>{"State changed to run!"}));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Not allowed transition from run to idle!"}));
}
