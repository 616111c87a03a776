/*
 * Checks when queued steps, routines, tweens and delayed posts run as frames go by, and apart from
 * these the signals and the random generator. A test of time builds its own TestWorld, starts some
 * work, steps frames of a known length and compares what has run by then. The frame on which a
 * wait should end therefore follows from its length and the step. Waiter routines report through a
 * shared trace, which a test clears before use. The random generator keeps its state outside any
 * world, so its tests seed it first.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "CountingAllocator.h"
#include "engine/Registry.h"
#include "engine/Random.h"
#include "engine/RoutineRunner.h"
#include "engine/Signal.h"
#include "engine/Tween.h"
#include "support/TestWorld.h"

using namespace Engine;

// Post does not run the step inside the call, so the count is still 0 until a frame passes. The
// inner post is made while the queue drains and waits one frame more, so a step that posts again
// cannot hold up the frame it runs in.
TEST(MainQueue, PostedStepRunsAfterThePostReturnsAndWithinTheNextPass) {
    Testing::TestWorld tw;
    int runs = 0;
    tw.World().GetQueue().Post([&] {
        ++runs;
        tw.World().GetQueue().Post([&] { ++runs; });  // posted while draining: next pass
    });
    EXPECT_EQ(runs, 0);
    tw.Frame();
    EXPECT_EQ(runs, 1);
    tw.Frame();
    EXPECT_EQ(runs, 2);
}

TEST(MainQueue, DelayedPostsFollowRealTimeAndZeroRunsAtOnce) {
    Testing::TestWorld tw;
    std::vector<std::string> order;
    tw.World().GetTime().SetTimeScale(0.0f);  // real time goes on regardless
    tw.World().GetQueue().PostDelayed(0.5, [&] { order.push_back("half"); });
    // A delay this short runs inside the PostDelayed call, before any frame, so the caller must be
    // ready for that.
    tw.World().GetQueue().PostDelayed(0.0004, [&] { order.push_back("rounds to zero"); });
    EXPECT_EQ(order, (std::vector<std::string>{"rounds to zero"}));
    // 29 frames of 1/60 s make 0.483 s, short of the half second; two more make 0.517 s, just past
    // it.
    tw.Frames(29, 1.0 / 60);
    EXPECT_EQ(order.size(), 1u);
    tw.Frames(2, 1.0 / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"rounds to zero", "half"}));
}

namespace {
// Shared by the tests that use Waiter and kept between them, so each clears it first; otherwise
// entries of an earlier test would break the exact comparisons.
std::vector<std::string> trace;
class Waiter : public Component {
public:
    Routine Game() {
        // Written before the first wait, so the trace shows whether StartRoutine runs the body at
        // once or leaves it for a later frame.
        trace.push_back("game start");
        co_await WaitSeconds(1.0);
        trace.push_back("game done");
    }
    Routine Real() {
        co_await WaitRealSeconds(1.0);
        trace.push_back("real done");
    }
    Routine Frames() {
        co_await NextFrame();
        trace.push_back("next frame");
        co_await NextFrame();
        trace.push_back("frame after");
    }
};
}  // namespace

TEST(Routines, GameWaitsStandStillAtTimeScaleZeroRealWaitsDoNot) {
    trace.clear();
    Testing::TestWorld tw;
    auto* w = tw.World().CreateObject("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Game());
    w->StartRoutine(w->Real());
    EXPECT_EQ(trace, (std::vector<std::string>{"game start"})) << "runs to its first wait at once";
    // Set after both routines have begun to wait: the scale governs waits already under way, not
    // just new ones.
    tw.World().GetTime().SetTimeScale(0.0f);
    tw.Seconds(2.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"game start", "real done"}));
    tw.World().GetTime().SetTimeScale(1.0f);
    // None of the two seconds at scale zero counted, so the whole 1 s wait is still ahead; the
    // extra 0.05 s carries it past the end.
    tw.Seconds(1.05);
    EXPECT_EQ(trace.back(), "game done");
}

TEST(Routines, NextFrameAndStoppingWithTheOwner) {
    trace.clear();
    Testing::TestWorld tw;
    auto* w = tw.World().CreateObject("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Frames());
    tw.Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"next frame"}));
    w->StartRoutine(w->Game());
    // Frames() is still at its second wait and Game() has just reached its first. Both end here,
    // so neither "frame after" nor "game done" shows up in the two seconds that follow.
    w->StopAllRoutines();
    tw.Seconds(2.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"next frame", "game start"}));

    auto* v = tw.World().CreateObject("V")->AddComponent<Waiter>();
    v->StartRoutine(v->Real());
    tw.World().Destroy(&v->Owner());
    tw.Seconds(2.0);
    EXPECT_EQ(trace.back(), "game start") << "a destroyed owner's routine never resumes";

    // A routine started while its owner is being destroyed must not outlive it, or it would resume
    // on a component that is gone.
    struct LastWords : Waiter {
        void OnDestroy() override { StartRoutine(Real()); }
    };
    auto* last = tw.World().CreateObject("L")->AddComponent<LastWords>();
    // Taken after the object is made and before it is destroyed, so the comparison shows just what
    // the destruction adds.
    const size_t running = tw.World().GetRoutines().Running();
    tw.World().Destroy(&last->Owner());
    EXPECT_EQ(tw.World().GetRoutines().Running(), running) << "a routine started in OnDestroy ends with it";
    tw.Seconds(2.0);
    EXPECT_EQ(trace.back(), "game start");
}

// Both kinds check their condition once a frame, in the routines phase, and go on in the frame
// whose check lets them; waiting costs no allocation however long it lasts.
TEST(Routines, ConditionWaitsCheckOnceAFrameUntilTheConditionLetsThemGo) {
    struct Gate : Component {
        bool flag = false;
        int checks = 0, passed = 0;
        Routine While() {
            // The comma operator counts the check first and then yields the flag, so checks equals
            // the number of times the condition was evaluated.
            co_await WaitWhile([this] { return ++checks, flag; });
            ++passed;
        }
        Routine Until() {
            co_await WaitUntil([this] { return ++checks, flag; });
            ++passed;
        }
    };
    for (const bool waitWhile : {true, false}) {
        SCOPED_TRACE(waitWhile ? "WaitWhile" : "WaitUntil");
        Testing::TestWorld tw;
        auto* gate = tw.World().CreateObject("G")->AddComponent<Gate>();
        // WaitWhile holds on true and WaitUntil on false, so this value keeps either kind waiting.
        gate->flag = waitWhile;  // holding
        gate->StartRoutine(waitWhile ? gate->While() : gate->Until());
        EXPECT_EQ(gate->checks, 0) << "the first check is the routines phase's";
        tw.Frames(3);
        // Counted after three frames, so what starting the routine and the first frames allocate
        // stays out of the figure.
        const long before = Testing::AllocationCount();
        tw.Frames(10);
        EXPECT_EQ(Testing::AllocationCount() - before, 0);
        EXPECT_EQ(gate->checks, 13);
        EXPECT_EQ(gate->passed, 0);
        // 3 + 10 frames gave 13 checks. The 14th sees the flipped flag and lets the routine finish
        // in that same frame; the two frames after it add no check.
        gate->flag = !waitWhile;
        tw.Frame();
        EXPECT_EQ(gate->passed, 1);
        tw.Frames(2);
        EXPECT_EQ(gate->checks, 14);
        EXPECT_EQ(tw.World().GetRoutines().Running(), 0u);
    }
}

TEST(Routines, AConditionThatThrowsEndsItsRoutineWithTheErrorLogged) {
    struct Gate : Component {
        int checks = 0;
        bool passed = false;
        Routine Until() {
            // The return type is spelled out because a body that just throws would be deduced as
            // void, which is no condition.
            co_await WaitUntil([this]() -> bool {
                ++checks;
                throw std::runtime_error("no door");
            });
            passed = true;
        }
    };
    Log::LogCapture log;
    Testing::TestWorld tw;
    auto* gate = tw.World().CreateObject("Garage")->AddComponent<Gate>();
    gate->StartRoutine(gate->Until());
    tw.Frames(3);
    // Three frames but one check: the throw ends the routine, so the condition is not tried again
    // and the error is not logged once a frame.
    EXPECT_EQ(gate->checks, 1);
    EXPECT_FALSE(gate->passed);
    EXPECT_EQ(tw.World().GetRoutines().Running(), 0u);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(".routine on Garage: no door"), std::string::npos) << log.Errors()[0];
}

TEST(Time, ATimeScaleChangeTakesEffectFromTheNextFrame) {
    // Its order of -1 puts it ahead of Reader, so the scale is already zero when Reader asks for
    // the delta of the same frame.
    struct Pauser : Component {
        int ExecutionOrder() const override { return -1; }
        void Update() override { World::Current().GetTime().SetTimeScale(0.0f); }
    };
    struct Reader : Component {
        double deltas = 0;
        void Update() override { deltas += World::Current().GetTime().DeltaTime(); }
    };
    Testing::TestWorld tw;
    SceneObject* o = tw.World().CreateObject("O");
    o->AddComponent<Pauser>();
    auto* reader = o->AddComponent<Reader>();
    tw.Frames(3, 0.1);
    // Frame 1 keeps its full 0.1 s although the scale changed during it; frames 2 and 3 add
    // nothing.
    EXPECT_NEAR(tw.World().GetTime().GameTime(), 0.1, 1e-9);
    EXPECT_NEAR(reader->deltas, tw.World().GetTime().GameTime(), 1e-6) << "the frame's deltas add up to its game time";
}

// Waits, tweens and delayed posts of one length, started at one moment, end on one frame: the
// first whose time reaches the length. With time summed in doubles, 120 frames of 1/60 s fall a
// hair short of 2 s and a 2 s wait ended on frame 121.
TEST(Time, WaitsTweensAndDelayedPostsOfOneLengthEndOnTheSameFrame) {
    // Each callback stores the frame number that Update last set, so the four kinds can be
    // compared by frame. A field left at 0 means that its callback did not run.
    struct Starter : Component {
        double seconds = 0;
        bool startInUpdate = false;
        int frame = 0;
        int gameWait = 0, realWait = 0, tween = 0, delayed = 0;
        Routine WaitGame() {
            co_await WaitSeconds(seconds);
            gameWait = frame;
        }
        Routine WaitReal() {
            co_await WaitRealSeconds(seconds);
            realWait = frame;
        }
        void StartAll() {
            StartRoutine(WaitGame());
            StartRoutine(WaitReal());
            Tween::Move(Owner(), {1, 0, 0}, float(seconds)).OnComplete([this] { tween = frame; });
            World::Current().GetQueue().PostDelayed(seconds, [this] { delayed = frame; });
        }
        void Update() override {
            // Counted before StartAll, so work started in the first Update begins in frame 1, not
            // frame 0.
            ++frame;
            if (startInUpdate && frame == 1) StartAll();
        }
    };
    // Lengths in 1/600 s, which divides every frame delta of the table.
    const struct { const char* name; double delta; int units; } deltas[] = {
        {"1/60", 1.0 / 60, 10}, {"1/30", 1.0 / 30, 20}, {"0.1", 0.1, 60}, {"0.25", 0.25, 150}};
    // The expected frame is the length divided by the step, rounded up. 30 units at 20 a frame
    // give (30 + 19) / 20 = 2 frames; at 150 a frame, (30 + 149) / 150 = 1. Whole units keep
    // rounding errors out of the expectation itself.
    const int waits[] = {30, 180, 300, 600, 1200, 1500, 1800, 6000};  // 0.05 s ... 10 s
    for (const auto& d : deltas)
        for (const int units : waits)
            for (const bool inUpdate : {false, true}) {
                const double seconds = units / 600.0;
                SCOPED_TRACE(std::string("delta ") + d.name + ", wait " + std::to_string(seconds) +
                             (inUpdate ? " s, started in frame 1's Update" : " s, started before frame 1"));
                Testing::TestWorld tw;
                auto* s = tw.World().CreateObject("S")->AddComponent<Starter>();
                s->seconds = seconds;
                s->startInUpdate = inUpdate;
                if (!inUpdate) s->StartAll();
                // Before frame 1, time 0; in frame 1, one delta on, so the waits end a frame later.
                const int expected = (units + d.units - 1) / d.units + (inUpdate ? 1 : 0);
                // Two frames more than needed, so a late end is recorded with its frame number
                // instead of staying 0.
                tw.Frames(expected + 2, d.delta);
                EXPECT_EQ(s->gameWait, expected) << "game wait";
                EXPECT_EQ(s->realWait, expected) << "real wait";
                EXPECT_EQ(s->tween, expected) << "tween";
                EXPECT_EQ(s->delayed, expected) << "delayed post";
            }
}

// A time scale halves game time exactly: waits of game time end on the frame real time reaches
// twice the length; the frame's deltas still add up to the game time.
TEST(Time, GameTimeIsExactUnderATimeScale) {
    Testing::TestWorld tw;
    tw.World().GetTime().SetTimeScale(0.5f);
    // 240 / 60 is 4 s of real time and half that of game time. The comparisons allow no tolerance,
    // so a clock that drifts by a rounding error fails.
    tw.Frames(240, 1.0 / 60);
    EXPECT_EQ(tw.World().GetTime().GameTime(), 2.0);
    EXPECT_EQ(tw.World().GetTime().RealTime(), 4.0);
}

TEST(Signals, OneInstancePerTypeOrderedListenersAndClear) {
    struct Ping : Signal<int> {};
    auto& s = Signals::Get<Ping>();
    EXPECT_EQ(&s, &Signals::Get<Ping>());
    std::vector<std::string> got;
    // Lower numbers are called first, and equal ones in the order they were added: -1, then the
    // two at 5.
    s.AddListener([&](int v) { got.push_back("late" + std::to_string(v)); }, 5);
    s.AddListener([&](int v) { got.push_back("early" + std::to_string(v)); }, -1);
    s.AddListener([&](int v) { got.push_back("late2-" + std::to_string(v)); }, 5);
    s.Dispatch(3);
    EXPECT_EQ(got, (std::vector<std::string>{"early3", "late3", "late2-3"}));
    // The listeners hold a reference to the local vector, so they must be gone before the test
    // returns.
    s.RemoveAllListeners();
    s.Dispatch(4);
    EXPECT_EQ(got.size(), 3u);
}

// The draws follow the standard's mt19937 bit for bit, through several renewals of its state.
TEST(RandomGenerator, DrawsAreTheStandardMersenneTwistersDraws) {
    for (const uint32_t seed : {0u, 1u, 42u, 5489u, 0xffffffffu}) {
        Random::Seed(seed);
        std::mt19937 reference(seed);
        // The twister's state is 624 words, so 2000 draws use it up three times over.
        for (int i = 0; i < 2000; ++i) {
            // Mixing the two kinds shows that each takes exactly one word from the generator; a
            // second word taken anywhere would shift all later draws.
            if (i % 3 == 2) {
                // Multiplying a 32-bit word by the span and keeping the high half gives 0 to span
                // - 1. The word 2^31 gives 500001, and less 7 that is 499994.
                const uint64_t span = 1000003;
                EXPECT_EQ(Random::Range(-7, 1000003 - 7), static_cast<int>((uint64_t{reference()} * span >> 32)) - 7)
                    << seed << " draw " << i;
            } else {
                // The remainder runs from 0 to 2^24 inclusive, so 1.0 can be drawn. A float holds
                // each of these integers exactly, so the results can be compared for equality.
                const float expected = static_cast<float>(reference() % ((1u << 24) + 1)) / static_cast<float>(1u << 24);
                ASSERT_EQ(Random::Value(), expected) << seed << " draw " << i;
            }
        }
    }
}

TEST(RandomGenerator, SameSeedSameDrawsAndRangesHoldTheirEnds) {
    Random::Seed(42);
    std::vector<float> a;
    for (int i = 0; i < 5; ++i) a.push_back(Random::Range(-1.0f, 1.0f));
    Random::Seed(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], Random::Range(-1.0f, 1.0f));
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        // Whole-number ranges leave out the upper end, so this draws 3, 4 or 5, while Value below
        // may return 1 itself.
        const int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawLow |= v == 3;
        const float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    // An empty range is allowed and gives its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
}
