/*
 * Checks that a scene load requested from inside an engine callback is put off until the end of
 * the frame. The first test loads a small scene, hooks two functions into one kind of callback and
 * lets the first ask for a reload. Counters and a weak reference to the old Host then show when
 * the scene was replaced and whether anything from it ran afterwards. The second test makes
 * several requests in one callback and expects the last to win.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Http.h"
#include "engine/Registry.h"
#include "engine/Signal.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// A component whose phases run hooks that a test sets after the scene loaded.
class SceneProbe : public Component {
public:
    // Static because Awake runs while the component is being added, before a test has a pointer to
    // set a hook on.
    static inline std::vector<std::function<void()>> awakeHooks;  // taken in turn by each Awake
    std::function<void()> onStart, onUpdate, onFixedUpdate, onPause;
    void Awake() override {
        // Probes created by the scene file find the list empty and do nothing.
        if (awakeHooks.empty()) return;
        // The hook is taken out of the list before it runs, so that a probe woken from inside it
        // would take the next hook and not the same one again.
        auto hook = std::move(awakeHooks.front());
        awakeHooks.erase(awakeHooks.begin());
        hook();
    }
    void Start() override { Call(onStart); }
    void Update() override { Call(onUpdate); }
    void FixedUpdate() override { Call(onFixedUpdate); }
    void OnApplicationPause(bool) override { Call(onPause); }
    // Both now, then `b` once more a frame later: that one must never come.
    Routine Twice(std::function<void()> a, std::function<void()> b) {
        // Puts the first two calls into the routine step of a later frame, so they do not run
        // inside StartRoutine.
        co_await NextFrame();
        a();
        b();
        // The routine is suspended here when the scene is replaced. Were it resumed, the second
        // hook would be counted twice.
        co_await NextFrame();
        b();
    }

private:
    static void Call(const std::function<void()>& hook) {
        if (hook) hook();
    }
};

// A signal type of its own, so that clearing its listeners cannot remove those of another signal.
struct ReloadSignal : Signal<> {};

// Host carries two probes so that the two hooks can sit on different components. Play's UiRect
// keeps its defaults and therefore stretches over the canvas, which puts the press at (540, 960)
// on it.
const char* kScene = R"({"objects": [
  {"name": "Host", "components": [{"type": "SceneProbe"}, {"type": "SceneProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Volume", "components": [{"type": "Slider"}]},
    {"name": "Play", "components": [{"type": "UiRect"}, {"type": "Button"}]}]}]})";

struct Scene {
    Testing::TestWorld& tw;
    World& world() { return tw.World(); }
    // Looks the probe up anew on each call. It needs a Host in the current scene and an index
    // below the number of probes on it; the scene file provides 0 and 1.
    SceneProbe* Probe(size_t i) { return world().Find("Host")->GetComponents<SceneProbe>()[i]; }
};

// Hooks `first` and then `second` into one kind of callback of the old scene and makes them due.
using Install = std::function<void(Scene&, std::function<void()> first, std::function<void()> second)>;

}  // namespace

// LoadSceneNow from inside any callback the engine runs waits for the end of the frame: the
// caller's object lives on through the call, the rest of the frame runs on live objects only, and
// once the scene is replaced no callback of the old scene ever runs again.
TEST(WorldScenes, ALoadAskedForInsideAnyCallbackWaitsForTheEndOfTheFrame) {
    RegisterEngineTypes();
    Registry::Component<SceneProbe>("SceneProbe");
    struct Case {
        const char* kind;
        Install install;
        std::string caller;  // as the error line names it
    };
    // The installers differ in when the hooks run. Awake, pause, slider, signal and quit call them
    // before the installer returns, while the others wait for a frame.
    const Case cases[] = {
        {"creation step", [](Scene& s, auto first, auto second) {
             SceneProbe::awakeHooks = {first, second};
             s.world().Find("Host")->AddComponent<SceneProbe>();
             s.world().Find("Host")->AddComponent<SceneProbe>();
         }, "a component callback (SceneProbe.Awake on Host)"},
        {"start step", [](Scene& s, auto first, auto second) {
             // The hook can be set after the component is added, because Start comes later than
             // Awake.
             s.world().Find("Host")->AddComponent<SceneProbe>()->onStart = first;
             s.world().Find("Host")->AddComponent<SceneProbe>()->onStart = second;
         }, "a component callback (SceneProbe.Start on Host)"},
        {"frame step", [](Scene& s, auto first, auto second) {
             s.Probe(0)->onUpdate = first;
             s.Probe(1)->onUpdate = second;
         }, "a component callback (SceneProbe.Update on Host)"},
        {"physics step", [](Scene& s, auto first, auto second) {
             s.Probe(0)->onFixedUpdate = first;
             s.Probe(1)->onFixedUpdate = second;
         }, "a component callback (SceneProbe.FixedUpdate on Host)"},
        {"pause notification", [](Scene& s, auto first, auto second) {
             s.Probe(0)->onPause = first;
             s.Probe(1)->onPause = second;
             s.world().NotifyPause(true);
         }, "a component callback (SceneProbe.OnApplicationPause on Host)"},
        {"click listener", [](Scene& s, auto first, auto second) {
             Button* play = s.world().Find("Canvas/Play")->GetComponent<Button>();
             play->AddListener(first);
             play->AddListener(second);
             s.world().GetInput().FeedPointer(true, {540, 960});
             s.world().GetInput().FeedPointer(false, {540, 960});
         }, "a component callback (Button.onClick on Canvas/Play)"},
        {"slider listener", [](Scene& s, auto first, auto second) {
             Slider* volume = s.world().Find("Canvas/Volume")->GetComponent<Slider>();
             volume->AddListener([first](float) { first(); });
             volume->AddListener([second](float) { second(); });
             volume->SetValue(0.5f);
         }, "a component callback (Slider.onValueChanged on Canvas/Volume)"},
        {"queue step", [](Scene& s, auto first, auto second) {
             s.world().GetQueue().Post(first);
             s.world().GetQueue().Post(second);
         }, "a queue step"},
        {"delayed post", [](Scene& s, auto first, auto second) {
             // Equal delays make both posts due in the same step, in the order they were posted.
             s.world().GetQueue().PostDelayed(0.05, first);
             s.world().GetQueue().PostDelayed(0.05, second);
         }, "a queue step"},
        {"routine", [](Scene& s, auto first, auto second) {
             s.Probe(0)->StartRoutine(s.Probe(0)->Twice(first, second));
         }, "a component callback (SceneProbe.routine on Host)"},
        {"tween completion", [](Scene& s, auto first, auto second) {
             // Two tweens of equal length on the same object finish in the same frame, so the
             // second completion still has to run after the first has asked for the load.
             Tween::Move(*s.world().Find("Host"), {1, 0, 0}, 0.05f).OnComplete(first);
             Tween::Scale(*s.world().Find("Host"), {2, 2, 2}, 0.05f).OnComplete(second);
         }, "a tween completion on Host"},
        // curl refuses the scheme before any traffic: both complete at the first poll.
        {"HTTP completion", [](Scene& s, auto first, auto second) {
             s.world().GetHttp().Get("ftp://127.0.0.1/first", 1, [first](const HttpResponse&) { first(); });
             s.world().GetHttp().Get("ftp://127.0.0.1/second", 1, [second](const HttpResponse&) { second(); });
         }, "an HTTP completion for ftp://127.0.0.1/first"},
        {"signal listener", [](Scene&, auto first, auto second) {
             auto& signal = Signals::Get<ReloadSignal>();
             // The signal outlives the world of a single case, so it is emptied before and after
             // use. The hooks refer to locals of the loop body and must not stay registered.
             signal.RemoveAllListeners();
             signal.AddListener(first);
             signal.AddListener(second);
             signal.Dispatch();
             signal.RemoveAllListeners();
         }, "an event handler"},
        {"application-quitting handler", [](Scene& s, auto first, auto second) {
             s.world().ApplicationQuitting().Subscribe(first);
             s.world().ApplicationQuitting().Subscribe(second);
             s.world().NotifyQuit();
         }, "an application-quitting handler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new world for each case, so that no callback or scene is carried over from the one
        // before.
        Testing::TestWorld tw;
        tw.Assets().Write("Scenes/Round.json", kScene);
        tw.World().SetBuildScenes({"Scenes/Round.json"});
        ASSERT_TRUE(tw.World().LoadSceneNow(0));
        Log::LogCapture log;
        Scene scene{tw};
        const int loads = tw.World().SceneLoadCount();
        // Turns false once the object is destroyed, which tells the hooks whether they are running
        // on a dead scene.
        const Ref<SceneObject> oldHost(tw.World().Find("Host"));

        int firstRuns = 0, loadedInside = 0, calledOnTheDead = 0, secondRuns = 0;
        auto first = [&] {
            ++firstRuns;
            if (!oldHost) ++calledOnTheDead;
            tw.World().LoadSceneNow(0);
            // Checked straight after the request: neither the load count nor the Host may have
            // changed while the caller is still running.
            if (tw.World().SceneLoadCount() != loads || !oldHost) ++loadedInside;
        };
        auto second = [&] {
            ++secondRuns;
            if (!oldHost) ++calledOnTheDead;
        };
        c.install(scene, first, second);
        if (firstRuns > 0) tw.Frame();  // asked for outside a frame: the next one ends with the load
        // Stops after the frame in which the hook ran, and the load belongs to the end of that
        // same frame. The limit of 60 keeps a callback that never comes from looping forever; the
        // count below then fails.
        for (int frame = 0; frame < 60 && firstRuns == 0; ++frame) tw.Frame();

        EXPECT_EQ(firstRuns, 1);
        EXPECT_EQ(loadedInside, 0);
        EXPECT_EQ(secondRuns, 1) << "the rest of the frame still ran, on the live old scene";
        EXPECT_EQ(tw.World().SceneLoadCount(), loads + 1) << "replaced at the end of the frame";
        EXPECT_FALSE(oldHost);
        // Gives leftovers of the old scene, such as the suspended routine, time to show up in the
        // counters.
        tw.Frames(5);
        EXPECT_EQ(calledOnTheDead, 0);
        EXPECT_EQ(firstRuns, 1);
        EXPECT_EQ(secondRuns, 1);
        EXPECT_TRUE(log.Contains("LoadSceneNow(0) was called from " + c.caller + "; the scene loads at the end of the frame"))
            << ::testing::PrintToString(log.Errors());
        // Hooks left over from a failed case refer to locals that are about to go, and the static
        // list would hand them to the next probe that wakes.
        SceneProbe::awakeHooks.clear();
    }
}

// A scene file replaced from inside a callback waits the same way; the last request of the frame
// is the one that loads.
TEST(WorldScenes, ASceneFileAskedForInsideACallbackWaitsAndTheLastRequestWins) {
    // The scenes here use no engine component types, so this is the one name the loader has to
    // know.
    Registry::Component<SceneProbe>("SceneProbe");
    Testing::TestWorld tw;
    tw.Assets().Write("Scenes/Round.json", R"({"objects": [{"name": "Host", "components": [{"type": "SceneProbe"}]}]})");
    const auto shop = tw.Assets().Write("Scenes/Shop.json", R"({"objects": [{"name": "Shop"}]})");
    const auto yard = tw.Assets().Write("Scenes/Yard.json", R"({"objects": [{"name": "Yard"}]})");
    tw.World().SetBuildScenes({"Scenes/Round.json"});
    ASSERT_TRUE(tw.World().LoadSceneNow(0));
    Log::LogCapture log;
    bool hostLivedOn = false;
    SceneProbe* probe = tw.World().Find("Host")->GetComponent<SceneProbe>();
    // The weak reference is made now, while Host exists, and is stored in the hook so that it can
    // tell after the requests whether the object is still alive.
    probe->onUpdate = [&, host = Ref<SceneObject>(&probe->Owner())] {
        // The result is true although the scene has not been loaded yet: inside a callback it
        // means that the request was accepted.
        EXPECT_TRUE(tw.World().LoadSceneFile(shop));
        // Sits between the two file requests to show that a request by index is overridden by a
        // later one as well.
        tw.World().LoadScene(0);
        EXPECT_TRUE(tw.World().LoadSceneFile(yard));
        hostLivedOn = bool(host);
    };
    // One frame is enough: the hook runs in its update and the last scene asked for is in place
    // when it ends.
    tw.Frame();
    EXPECT_TRUE(hostLivedOn);
    EXPECT_NE(tw.World().Find("Yard"), nullptr);
    EXPECT_EQ(tw.World().Find("Shop"), nullptr);
    EXPECT_EQ(tw.World().Find("Host"), nullptr);
    // The two LoadSceneFile calls each log that they have to wait. LoadScene adds no such line.
    EXPECT_EQ(log.Count("the scene loads at the end of the frame"), 2);
}
