#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CountingAllocator.h"
#include "engine/Registry.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {
// Outlives the single test, so entries stay until someone clears them; SetUp does so before each
// test.
std::vector<std::string> calls;

// Records each phase it receives as "<tag>.<Phase>".
template <int Order>
class Recorder : public Component {
public:
    // Filled from the scene's "fields" object. A component added in code has it empty until the
    // caller sets it, so its Awake is recorded as ".Awake".
    std::string tag;
    void VisitFields(FieldVisitor& v) override { v("tag", tag); }
    // The order is a template argument, so each order is a type of its own: it needs its own
    // registered name, and FindAll or GetComponent can pick out one order.
    int ExecutionOrder() const override { return Order; }
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { calls.push_back(tag + ".FixedUpdate"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
    // One callback serves both directions: true is recorded as ".Pause", false as ".Resume".
    void OnApplicationPause(bool p) override { calls.push_back(tag + (p ? ".Pause" : ".Resume")); }
};

// Fails on each Update; the text "boom" has to reappear in the logged error.
class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

struct LifecycleTest : ::testing::Test {
    void SetUp() override {
        calls.clear();
        // The scenes below refer to these names in "type". SetUp runs before each test, so the
        // registry has to accept the same name again within one process.
        Registry::Component<Recorder<0>>("Rec0");
        Registry::Component<Recorder<10>>("Rec10");
        Registry::Component<Recorder<500>>("Rec500");
        Registry::Component<Recorder<-5>>("RecMinus5");
        Registry::Component<Thrower>("Thrower");
    }
    // The test framework builds a new fixture for each test, so no test sees another's world.
    Testing::TestWorld tw;
    // Makes the JSON build scene 0 and loads it at once, so a later LoadScene(0) reloads the same
    // content. The assertion leaves only this helper when it fails; the test body would still
    // carry on.
    void LoadScene(const std::string& json) {
        tw.Assets().Write("Scenes/Test.json", json);
        tw.World().SetBuildScenes({"Scenes/Test.json"});
        ASSERT_TRUE(tw.World().LoadSceneNow(0));
    }
    // Keeps the entries that end in the given phase, in recorded order. The leading dot in the
    // argument matters: "sys.FixedUpdate" ends in "dUpdate", so ".Update" does not match it.
    // Requiring a longer entry keeps the start position from wrapping below zero, and also drops
    // entries with an empty tag.
    static std::vector<std::string> Only(const std::string& phase) {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.size() > phase.size() && c.compare(c.size() - phase.size(), phase.size(), phase) == 0) out.push_back(c);
        return out;
    }
};

// In file order the execution orders are 500, 0, 10 and -5, with the lowest on a nested child.
// Sorted they give early, sys, inst, boot, which matches neither the file order nor the hierarchy.
const char* kOrderScene = R"({"objects": [
  {"name": "A", "components": [{"type": "Rec500", "fields": {"tag": "boot"}},
                               {"type": "Rec0", "fields": {"tag": "sys"}}]},
  {"name": "B", "components": [{"type": "Rec10", "fields": {"tag": "inst"}}],
   "children": [{"name": "C", "components": [{"type": "RecMinus5", "fields": {"tag": "early"}}]}]}
]})";
}  // namespace

TEST_F(LifecycleTest, EveryPhaseRunsInExecutionOrderAndAllAwakesPrecedeStarts) {
    LoadScene(kOrderScene);
    // Both phases complete inside the load, before any frame has run. The last Awake comes before
    // the first Start even across objects.
    const std::vector<std::string> expected = {"early.Awake", "sys.Awake", "inst.Awake", "boot.Awake",
                                               "early.Start", "sys.Start", "inst.Start", "boot.Start"};
    EXPECT_EQ(calls, expected);
    calls.clear();
    // Each component is expected once under FixedUpdate, so 0.02 has to yield exactly one fixed
    // step. Tests that want no fixed step use 0.001.
    tw.Frame(0.02);
    EXPECT_EQ(Only(".FixedUpdate"), (std::vector<std::string>{"early.FixedUpdate", "sys.FixedUpdate", "inst.FixedUpdate", "boot.FixedUpdate"}));
    EXPECT_EQ(Only(".Update"), (std::vector<std::string>{"early.Update", "sys.Update", "inst.Update", "boot.Update"}));
    calls.clear();
    // Pause reaches the components directly from this call; no frame is needed in between.
    tw.World().NotifyPause(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"early.Pause", "sys.Pause", "inst.Pause", "boot.Pause"}));
}

TEST_F(LifecycleTest, InactiveObjectIsSilentAndHiddenUntilActivated) {
    LoadScene(R"({"objects": [
      {"name": "On", "components": [{"type": "Rec0", "fields": {"tag": "on"}}]},
      {"name": "Off", "active": false, "components": [{"type": "Rec0", "fields": {"tag": "off"}}],
       "children": [{"name": "Kid", "components": [{"type": "Rec10", "fields": {"tag": "kid"}}]}]}
    ]})");
    tw.Frames(3);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    for (auto& c : calls) EXPECT_EQ(c.rfind("on.", 0), 0u) << c;
    // Two components of this type exist, but the one on the inactive object is not counted.
    EXPECT_EQ(tw.World().FindAll<Recorder<0>>().size(), 1u);
    // Kid is not inactive itself; it is left out because its parent is.
    EXPECT_TRUE(tw.World().FindAll<Recorder<10>>().empty());
    ASSERT_NE(tw.World().Find("Off/Kid"), nullptr) << "inactive objects are still found by path";

    calls.clear();
    tw.World().Find("Off")->SetActive(true);
    // Activation wakes the whole subtree before SetActive returns, while the Starts wait for the
    // next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"off.Awake", "kid.Awake"}));
    tw.Frame();
    EXPECT_EQ(Only(".Start"), (std::vector<std::string>{"off.Start", "kid.Start"}));
    EXPECT_EQ(tw.World().FindAll<Recorder<10>>().size(), 1u);
}

TEST_F(LifecycleTest, DestroyedObjectEmptiesHandlesAtOnceAndIsNeverCalledAgain) {
    LoadScene(kOrderScene);
    SceneObject* b = tw.World().Find("B");
    Ref<SceneObject> handle(b);
    // Order -5 is the component on C, a child of B, so this handle shows whether destroying the
    // parent reaches its descendants.
    Ref<Recorder<-5>> childComponent(tw.World().Find("B/C")->GetComponent<Recorder<-5>>());
    ASSERT_TRUE(handle && childComponent);
    calls.clear();
    // The checks that follow run without a frame in between, so handles must empty and OnDestroy
    // must run inside this call.
    tw.World().Destroy(b);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childComponent);
    EXPECT_TRUE(handle == nullptr);
    EXPECT_TRUE(childComponent == Ref<Recorder<-5>>());
    EXPECT_EQ(calls, (std::vector<std::string>{"early.OnDestroy", "inst.OnDestroy"}));
    calls.clear();
    // Steps of 0.02 let both FixedUpdate and Update happen, so a leftover call in either phase
    // would show up.
    tw.Frames(3, 0.02);
    for (auto& c : calls) EXPECT_TRUE(c.rfind("sys.", 0) == 0 || c.rfind("boot.", 0) == 0) << c;
    EXPECT_EQ(tw.World().Find("B"), nullptr);
}

// A listener made with WhileAlive reaches its component, arguments and all, until the component
// is destroyed; after that, although the memory lives to the end of the frame, it does nothing.
TEST(WhileAlive, CallsTheMethodUntilItsTargetIsDestroyed) {
    struct Counter : Component {
        int total = 0;
        void Add(int amount) { total += amount; }
    };
    Testing::TestWorld tw;
    auto* counter = tw.World().CreateObject("Counter")->AddComponent<Counter>();
    const std::function<void(int)> add = WhileAlive(counter, &Counter::Add);
    add(2);
    add(3);
    EXPECT_EQ(counter->total, 5);
    tw.World().Destroy(&counter->Owner());
    add(4);
    EXPECT_EQ(counter->total, 5);
    tw.Frame();
    add(5);  // freed by now
}

TEST_F(LifecycleTest, DestroyDuringUpdateSkipsTheRestOfThatObjectsCalls) {
    // Has no order of its own, and the test relies on it running before the victim's order 10.
    // With a later turn, "victim.Update" would be recorded first.
    struct Killer : Component {
        void Update() override { World::Current().Destroy(World::Current().Find("Victim")); }
    };
    Registry::Component<Killer>("Killer");
    LoadScene(R"({"objects": [
      {"name": "K", "components": [{"type": "Killer"}]},
      {"name": "Victim", "components": [{"type": "Rec10", "fields": {"tag": "victim"}}]}]})");
    calls.clear();
    // A single frame is enough: the victim loses its Update in the very frame that destroys it.
    tw.Frame(0.001);
    EXPECT_EQ(calls, (std::vector<std::string>{"victim.OnDestroy"}));
}

TEST_F(LifecycleTest, ErrorInACallbackIsLoggedAndTheFrameGoesOn) {
    Log::LogCapture log;
    LoadScene(R"({"objects": [
      {"name": "Bad", "components": [{"type": "Thrower"}]},
      {"name": "Good", "components": [{"type": "Rec10", "fields": {"tag": "good"}}]}]})");
    calls.clear();
    // The failing component is neither removed nor disabled after its first error: two frames give
    // two errors, and the other object still gets both its updates.
    tw.Frames(2, 0.001);
    EXPECT_EQ(Only(".Update").size(), 2u);
    ASSERT_EQ(log.Errors().size(), 2u);
    // The message is built from the type name, the phase, the object name and the exception's
    // text.
    EXPECT_EQ(log.Errors()[0], "Error in Thrower.Update on Bad: boom");
}

TEST_F(LifecycleTest, ALoadRequestedInsideACallbackWaitsForTheEndOfTheFrame) {
    // Asks for an immediate load while the world is still walking through its components, which
    // would pull them away under the running loop.
    struct Reloader : Component {
        void Update() override { World::Current().LoadSceneNow(0); }
    };
    Registry::Component<Reloader>("Reloader");
    LoadScene(R"({"objects": [{"name": "R", "components": [{"type": "Reloader"}, {"type": "Rec10", "fields": {"tag": "after"}}]}]})");
    Log::LogCapture log;
    calls.clear();
    tw.Frame(0.001);
    // One load comes from the helper and one from the callback. The new scene's Reloader gets no
    // Update in this frame, or it would ask for a third.
    EXPECT_EQ(tw.World().SceneLoadCount(), 2);
    EXPECT_EQ(calls.front(), "after.Update") << "the frame finished before the scene went";
    EXPECT_TRUE(log.Contains("was called from a component callback"));
}

TEST_F(LifecycleTest, UnloadingASceneCallsOnDestroyInExecutionOrder) {
    LoadScene(kOrderScene);
    calls.clear();
    tw.World().LoadScene(0);
    tw.Frame(0.001);
    EXPECT_EQ(Only(".OnDestroy"), (std::vector<std::string>{"early.OnDestroy", "sys.OnDestroy", "inst.OnDestroy", "boot.OnDestroy"}));

    // Equal orders go in scene order, not in the order the components were made: one made last
    // but placed first goes first.
    SceneObject* first = tw.World().CreateObject("First");
    first->AddComponent<Recorder<0>>()->tag = "placedFirst";
    first->SetAsFirstSibling();
    calls.clear();
    tw.World().LoadScene(0);
    tw.Frame(0.001);
    EXPECT_EQ(Only(".OnDestroy"),
              (std::vector<std::string>{"early.OnDestroy", "placedFirst.OnDestroy", "sys.OnDestroy",
                                        "inst.OnDestroy", "boot.OnDestroy"}));
}

TEST_F(LifecycleTest, SurvivingObjectsOutliveASceneLoadOthersDoNot) {
    LoadScene(kOrderScene);
    SceneObject* a = tw.World().Find("A");
    tw.World().DontDestroyOnLoad(a);
    // Both handles are taken before the load, so they refer to the old scene's objects even once
    // new ones with the same names exist.
    Ref<SceneObject> keep(a), lose(tw.World().Find("B"));
    calls.clear();
    tw.World().LoadScene(0);
    EXPECT_TRUE(lose) << "the load happens at the end of the frame";
    tw.Frame(0.001);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(lose);
    EXPECT_EQ(tw.World().SceneLoadCount(), 2);
    // The survivors were not woken again; the new load's objects were.
    int bootAwakes = 0;
    // The comparison adds 0 or 1. The list was cleared after the first load, so waking the
    // survivor again would bring the sum to 2.
    for (auto& c : calls) bootAwakes += c == "boot.Awake";
    EXPECT_EQ(bootAwakes, 1) << "one from the new scene's copy of A only";
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    LoadScene(R"({"objects": []})");
    SceneObject* o = tw.World().CreateObject("Late");
    auto* r = o->AddComponent<Recorder<0>>();
    // Set only after AddComponent has returned, which is why the Awake entry has no tag while the
    // later entries carry "late".
    r->tag = "late";
    EXPECT_EQ(calls, (std::vector<std::string>{".Awake"})) << "Awake runs inside AddComponent";
    calls.clear();
    tw.Frame(0.001);
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Start", "late.Update"}));
}

// The call lists merge what joined since their last rebuild into what they held: the result must
// be the order of a full sort, execution order first and creation order among equals.
TEST_F(LifecycleTest, ComponentsJoiningInBatchesUpdateInExecutionOrderThenCreationOrder) {
    LoadScene(kOrderScene);  // early(-5) sys(0) inst(10) boot(500)
    tw.Frame(0.02);
    auto add = [&](auto* made, const char* tag) { made->tag = tag; };
    SceneObject* late = tw.World().CreateObject("Late");
    add(late->AddComponent<Recorder<500>>(), "late500");
    add(late->AddComponent<Recorder<-5>>(), "lateMinus5");
    tw.Frame(0.02);
    SceneObject* later = tw.World().CreateObject("Later");
    add(later->AddComponent<Recorder<10>>(), "later10");
    add(later->AddComponent<Recorder<0>>(), "later0");
    tw.World().Destroy(tw.World().Find("B"));  // inst and early leave between the batches
    tw.Frame(0.02);
    calls.clear();
    tw.Frame(0.02);
    EXPECT_EQ(Only(".Update"), (std::vector<std::string>{"lateMinus5.Update", "sys.Update", "later0.Update",
                                                         "later10.Update", "boot.Update", "late500.Update"}));
}

// An Awake that opens a panel wakes the panel's components in the middle of its own list: they
// join the call lists before the rest of that list, yet run after the ones created before them.
TEST_F(LifecycleTest, ComponentsWokenByAnAwakeStillRunInExecutionThenCreationOrder) {
    struct Opener : Recorder<0> {
        void Awake() override {
            Recorder<0>::Awake();
            World::Current().Find("Panel")->SetActive(true);
        }
    };
    Registry::Component<Opener>("Opener");
    LoadScene(R"({"objects": [
      {"name": "A", "components": [{"type": "Rec10", "fields": {"tag": "a10"}},
                                   {"type": "Opener", "fields": {"tag": "opener"}},
                                   {"type": "Rec0", "fields": {"tag": "a0"}}]},
      {"name": "B", "components": [{"type": "Rec0", "fields": {"tag": "b0"}}]},
      {"name": "Panel", "active": false, "components": [{"type": "Rec10", "fields": {"tag": "p10"}},
                                                        {"type": "Rec0", "fields": {"tag": "p0"}}]}
    ]})");
    tw.Frame(0.02);
    calls.clear();
    tw.Frame(0.02);
    EXPECT_EQ(Only(".Update"), (std::vector<std::string>{"opener.Update", "a0.Update", "b0.Update", "p0.Update",
                                                         "a10.Update", "p10.Update"}));
}

// More distinct execution orders than the counting sort keeps apart take the general sort.
TEST_F(LifecycleTest, ManyDistinctExecutionOrdersStillRunInOrder) {
    SceneObject* object = tw.World().CreateObject("Many");
    std::vector<std::string> expected;
    [&]<int... I>(std::integer_sequence<int, I...>) {
        // Added from the highest order down, each twice.
        ((object->AddComponent<Recorder<40 - 2 * I>>()->tag = "r" + std::to_string(40 - 2 * I) + "a"), ...);
        ((object->AddComponent<Recorder<40 - 2 * I>>()->tag = "r" + std::to_string(40 - 2 * I) + "b"), ...);
        ((expected.push_back("r" + std::to_string(2 + 2 * I) + "a.Update"),
          expected.push_back("r" + std::to_string(2 + 2 * I) + "b.Update")), ...);
    }(std::make_integer_sequence<int, 20>{});
    tw.Frame(0.02);
    calls.clear();
    tw.Frame(0.02);
    EXPECT_EQ(Only(".Update"), expected);
    calls.clear();
    tw.World().Destroy(object);
    tw.Frame(0.02);
    ASSERT_EQ(Only(".OnDestroy").size(), expected.size());
    EXPECT_EQ(Only(".OnDestroy").front(), "r2a.OnDestroy");
    EXPECT_EQ(Only(".OnDestroy").back(), "r40b.OnDestroy");
}

// The call lists are rebuilt for newcomers without sweeping out the dead, which stay in them
// until the frame's end: whatever runs in between must still pass them by, and the lists must
// come out of the cleanup in order.
TEST_F(LifecycleTest, ADestroyedComponentIsNotCalledWhileNewcomersJoinBeforeTheFrameEnds) {
    LoadScene(kOrderScene);  // early(-5) sys(0) inst(10) boot(500)
    tw.Frame(0.02);
    tw.World().Destroy(tw.World().Find("A"));  // sys and boot: freed only at the next frame's end
    tw.World().CreateObject("Late")->AddComponent<Recorder<0>>()->tag = "late0";
    calls.clear();
    tw.World().NotifyPause(true);  // the first walk after the newcomer joined
    EXPECT_EQ(Only(".Pause"),
              (std::vector<std::string>{"early.Pause", "late0.Pause", "inst.Pause"}));
    tw.Frame(0.02);
    tw.World().CreateObject("Later")->AddComponent<Recorder<-5>>()->tag = "laterMinus5";
    tw.Frame(0.02);
    calls.clear();
    tw.Frame(0.02);
    EXPECT_EQ(Only(".Update"), (std::vector<std::string>{"early.Update", "laterMinus5.Update",
                                                         "late0.Update", "inst.Update"}));
}

TEST_F(LifecycleTest, SteadyFramesAllocateNothingWhileStartsWait) {
    struct Idle : Component {
        int ticks = 0;
        void Update() override { ++ticks; }
    };
    Registry::Component<Idle>("Idle");
    // The second Idle is disabled, so it too is a component that has not started while the frames
    // run.
    LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Idle"}, {"type": "Idle", "enabled": false}]}]})");
    // Awake, then made inactive before its Start: it waits for its Start every frame.
    SceneObject* sleeper = tw.World().CreateObject("Sleeper");
    sleeper->AddComponent<Idle>();
    sleeper->SetActive(false);
    tw.Frames(3);
    // The three frames before this let one-off allocations happen first, so that only steady
    // frames are counted.
    const long before = Testing::AllocationCount();
    tw.Frames(10);
    EXPECT_EQ(Testing::AllocationCount() - before, 0);
    // 3 frames before the count and 10 during it give 13. This is the enabled Idle; the disabled
    // one would have stayed at 0.
    EXPECT_EQ(tw.World().Find("A")->GetComponent<Idle>()->ticks, 13);
}

TEST_F(LifecycleTest, ObjectsCreatedByAnOnDestroyDuringALoadGoWithTheOldScene) {
    // Adds forty root objects while the old scene is being torn down, so the teardown has to cope
    // with its set of objects growing under it.
    struct Spawner : Component {
        void OnDestroy() override {
            for (int i = 0; i < 40; ++i) World::Current().CreateObject("Spawned");
        }
    };
    Registry::Component<Spawner>("Spawner");
    LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Spawner"}]},
                              {"name": "B", "components": [{"type": "Rec0", "fields": {"tag": "b"}}]}]})");
    Ref<SceneObject> oldB(tw.World().Find("B"));
    tw.World().LoadScene(0);
    tw.Frame();
    EXPECT_FALSE(oldB);
    EXPECT_EQ(tw.World().Find("Spawned"), nullptr);
    // Only the new A and B may remain; a single leftover "Spawned" would make it three.
    ASSERT_EQ(tw.World().Roots().size(), 2u);
    EXPECT_NE(tw.World().Find("A")->GetComponent<Spawner>(), nullptr);
}

// However something ends up attached to a tree that is being destroyed, it goes with the tree:
// its OnDestroy runs, its handle empties, and it is never called again.
TEST_F(LifecycleTest, WhatIsAttachedToADestroyedTreeGoesWithIt) {
    struct Mover : Component {
        void OnDestroy() override { World::Current().Find("P/C2")->SetParent(nullptr); }
    };
    struct Adder : Component {
        void OnDestroy() override { Owner().AddComponent<Recorder<0>>()->tag = "added"; }
    };
    // Added by an OnDestroy to a childless object, so its own OnDestroy runs while that object is
    // being taken apart, before anything of the tree has died.
    static Component* made = nullptr;
    struct Maker : Component {
        void OnDestroy() override {
            auto* recorder = World::Current().CreateObject("Made", &Owner())->AddComponent<Recorder<0>>();
            recorder->tag = "made";
            made = recorder;
        }
    };
    struct MakerAdder : Component {
        void OnDestroy() override { Owner().AddComponent<Maker>(); }
    };
    Registry::Component<Mover>("Mover");
    Registry::Component<Adder>("Adder");
    Registry::Component<MakerAdder>("MakerAdder");
    struct Case {
        const char* name;
        // Destroys "P" in some way and returns the component that has to go with it.
        std::function<Component*(World&)> act;
        const char* tag;
    };
    const Case cases[] = {
        {"reparented under it after its Destroy", [](World& w) -> Component* {
             SceneObject* p = w.Find("P");
             SceneObject* loose = w.Find("Loose");
             w.Destroy(p);
             loose->SetParent(p);
             return loose->GetComponent<Recorder<0>>();
         }, "loose"},
        {"a sibling's OnDestroy moved the child before it", [](World& w) -> Component* {
             Component* c3 = w.Find("P/C3")->GetComponent<Recorder<0>>();
             w.Destroy(w.Find("P"));
             return c3;
         }, "c3"},
        {"added by an OnDestroy on the object", [](World& w) -> Component* {
             SceneObject* p = w.Find("P");
             w.Destroy(p);
             return p->Components().back().get();
         }, "added"},
        {"made under a childless object while it is taken apart", [](World& w) -> Component* {
             w.Destroy(w.Find("Lone"));
             return made;
         }, "made"},
    };
    for (const auto& c : cases) {
        LoadScene(R"({"objects": [
          {"name": "P", "components": [{"type": "Adder"}], "children": [
            {"name": "C1", "components": [{"type": "Mover"}]},
            {"name": "C2"},
            {"name": "C3", "components": [{"type": "Rec0", "fields": {"tag": "c3"}}]}]},
          {"name": "Loose", "components": [{"type": "Rec0", "fields": {"tag": "loose"}}]},
          {"name": "Lone", "components": [{"type": "MakerAdder"}]}]})");
        tw.Frame();
        calls.clear();
        Ref<Component> gone(c.act(tw.World()));
        tw.Frames(2);
        EXPECT_FALSE(gone) << c.name;
        const std::string tag = c.tag;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), tag + ".OnDestroy"), 1) << c.name;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), tag + ".Update"), 0) << c.name;
    }
}

// The end-of-frame sweep only goes down where something died: whatever died, wherever it sits
// (deep in a tree nothing else touched, moved under another tree after its Destroy), its memory
// goes at the end of that frame, and nothing else's does.
TEST_F(LifecycleTest, WhatDiesIsFreedAtTheEndOfItsFrameWhereverItSits) {
    static int freed = 0;
    struct Counted : Component {
        ~Counted() override { ++freed; }
    };
    Registry::Component<Counted>("Counted");
    struct Case {
        const char* name;
        std::function<void(World&)> act;
        int freed;  // Counted components whose memory went
        size_t deepChildren, rootCount;  // left under A/B/C and among the roots
    };
    const Case cases[] = {
        {"a component deep in a tree", [](World& w) { w.Destroy(w.Find("A/B/C/D")->GetComponent<Counted>()); }, 1, 1, 3},
        {"an object deep in a tree", [](World& w) { w.Destroy(w.Find("A/B/C/D")); }, 1, 0, 3},
        {"a destroyed object moved under another tree", [](World& w) {
             SceneObject* d = w.Find("A/B/C/D");
             w.Destroy(d);
             d->SetParent(w.Find("E"));
         }, 1, 0, 3},
        {"a whole root", [](World& w) { w.Destroy(w.Find("A")); }, 2, 0, 2},
        {"nothing", [](World&) {}, 0, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadScene(R"({"objects": [
          {"name": "A", "components": [{"type": "Counted"}], "children": [{"name": "B", "children": [
            {"name": "C", "children": [{"name": "D", "components": [{"type": "Counted"}]}]}]}]},
          {"name": "E", "components": [{"type": "Counted"}]},
          {"name": "F"}]})");
        tw.Frame();
        freed = 0;
        c.act(tw.World());
        tw.Frame();
        EXPECT_EQ(freed, c.freed);
        const SceneObject* deep = tw.World().Find("A/B/C");
        EXPECT_EQ(deep ? deep->ChildCount() : 0, c.deepChildren);
        EXPECT_EQ(tw.World().Find("E")->ChildCount(), 0u);
        EXPECT_EQ(tw.World().Roots().size(), c.rootCount);
    }
}

// The world's quitting event comes before the components' OnApplicationQuit; each handler runs
// through the guard, and one may leave while it runs.
TEST_F(LifecycleTest, ApplicationQuittingIsHeardBeforeTheComponentsAndAHandlerMayLeave) {
    struct Quitter : Component {
        void OnApplicationQuit() override { calls.push_back("component"); }
    };
    tw.World().CreateObject("Q")->AddComponent<Quitter>();
    Log::LogCapture log;
    auto& quitting = tw.World().ApplicationQuitting();
    uint64_t once = 0;
    // The id has to be declared first, because the handler captures it by reference and Subscribe
    // assigns it afterwards. The name is held inside the closure and read after Unsubscribe, so
    // the event must keep a running handler alive until it returns.
    once = quitting.Subscribe([&, name = std::string("once")] {
        quitting.Unsubscribe(once);
        calls.push_back(name);
    });
    // Stands between the two others to show that an exception stops neither the next handler nor
    // the components.
    quitting.Subscribe([] { throw std::runtime_error("no save"); });
    quitting.Subscribe([] { calls.push_back("every time"); });
    calls.clear();
    tw.World().NotifyQuit();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "every time", "component"}));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Unhandled error in an application-quitting handler: no save"});
    EXPECT_TRUE(tw.World().QuitRequested());
    calls.clear();
    tw.World().NotifyQuit();
    // The first handler removed itself during the first notification, so it is absent here; the
    // others remain subscribed.
    EXPECT_EQ(calls, (std::vector<std::string>{"every time", "component"}));
}

namespace {
struct Plain : Component {};
struct Ticking : Component {
    void Update() override {}
};
struct Stepping : Component {
    void FixedUpdate() override {}
};
struct TickingToo : Ticking {};  // defines it through its base
class Secretive : public Component {
    void Update() override {}  // cannot be named from outside: taken to define it
};
struct Tidy : Component {
    void OnDestroy() override {}
};
struct TidyToo : Tidy {};
static_assert(Component::PhasesOf<Plain>() == 0);
static_assert(Component::PhasesOf<Ticking>() == Component::UpdatePhase);
static_assert(Component::PhasesOf<Stepping>() == Component::FixedUpdatePhase);
static_assert(Component::PhasesOf<TickingToo>() == Component::UpdatePhase);
static_assert(Component::PhasesOf<Secretive>() == Component::UpdatePhase);
static_assert(Component::PhasesOf<Tidy>() == Component::DestroyPhase);
static_assert(Component::PhasesOf<TidyToo>() == Component::DestroyPhase);
}  // namespace

// Components waiting for their Start are passed by while nothing changes; any change of activity
// (even one made by another component's Start) has them tried again.
TEST_F(LifecycleTest, WaitingStartRunsOnceItsComponentCanRun) {
    // Order 20 comes after the disabled recorder's order 0, so by the time this Start enables it,
    // its turn has already been passed by.
    struct Enabler : Component {
        Component* target = nullptr;
        int ExecutionOrder() const override { return 20; }
        void Start() override { target->SetEnabled(true); }
    };
    LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Rec0", "fields": {"tag": "late"}, "enabled": false}]},
                              {"name": "B", "active": false, "components": [{"type": "Rec10", "fields": {"tag": "off"}}]}]})");
    SceneObject* a = tw.World().Find("A");
    // AddComponent runs Awake at once but leaves Start to the next frame, so the target is set
    // before Start uses it.
    a->AddComponent<Enabler>()->target = a->GetComponent<Recorder<0>>();
    calls.clear();
    // Two frames leave room for the retry to happen in the same frame or the following one; either
    // way there must be one Start.
    tw.Frames(2, 0.001);
    EXPECT_EQ(Only(".Start"), (std::vector<std::string>{"late.Start"}));
    // Gives the world several frames without a change of activity before B is switched on.
    tw.Frames(5, 0.001);
    calls.clear();
    tw.World().Find("B")->SetActive(true);
    tw.Frame(0.001);
    EXPECT_EQ(Only(".Start"), (std::vector<std::string>{"off.Start"}));
}
