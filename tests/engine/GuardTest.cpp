/*
 * Checks that an error thrown by a callback stops there, is logged with the object or request it
 * belonged to, and leaves the guard's nesting depth at zero. A table takes different kinds of
 * callback through one loop: each row installs a failing and a counting callback, frames run until
 * the second has run, and the log must hold exactly the row's line. The rows share one world, so
 * the loop clears the crate and the canvas after each row. A second test drives the guard
 * directly, with nested runs and then a scope that lets its error pass.
 */
#include "engine/Guard.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Http.h"
#include "engine/Registry.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

class GuardHost : public Component {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    // Suspends for a frame first, so the error comes up when the routine is resumed and not inside
    // StartRoutine. body is taken by value and so lives in the coroutine's own frame across the
    // wait.
    Routine After(std::function<void()> body) {
        co_await NextFrame();
        body();
    }
};

struct GuardTest : ::testing::Test {
    void SetUp() override {
        RegisterEngineTypes();
        Registry::Component<GuardHost>("GuardHost");
    }
    // Must stay declared before crate and canvas: members are initialised in declaration order,
    // and both initialisers use this world.
    Testing::TestWorld tw;
    SceneObject* crate = tw.World().CreateObject("Crate", tw.World().CreateObject("Garage"));
    SceneObject* canvas = MakeCanvas();

    SceneObject* MakeCanvas() {
        SceneObject* o = tw.World().CreateObject("Canvas");
        o->AddComponent<Canvas>();
        return o;
    }
    SceneObject* Widget(const char* name) {
        SceneObject* o = tw.World().CreateObject(name, canvas);
        // The click row feeds its pointer at the same 540, 960; the two must agree for the click
        // to land.
        o->AddComponent<UiRect>()->Place({0, 0}, {540, 960}, {200, 100});
        return o;
    }
};

// Installs `failing` and then `next` as two callbacks of one kind, and makes them due.
using Install = std::function<void(GuardTest&, std::function<void()> failing, std::function<void()> next)>;

// Whatever kind of callback fails, its error line says what it belonged to, and the next
// callback of the same kind still runs.
TEST_F(GuardTest, AFailingCallbackIsLoggedWithWhatItBelongsToAndTheNextOneRuns) {
    struct Case {
        const char* kind;
        Install install;
        std::string line;
    };
    const Case cases[] = {
        {"frame step", [](GuardTest& t, auto failing, auto next) {
             t.crate->AddComponent<GuardHost>()->onUpdate = failing;
             t.crate->AddComponent<GuardHost>()->onUpdate = next;
         }, "Error in GuardHost.Update on Garage/Crate: boom"},
        {"click listener", [](GuardTest& t, auto failing, auto next) {
             Button* b = t.Widget("Bid")->AddComponent<Button>();
             b->AddListener(failing);
             b->AddListener(next);
             t.tw.World().GetInput().FeedPointer(true, {540, 960});
             t.tw.World().GetInput().FeedPointer(false, {540, 960});
         }, "Error in Button.onClick on Canvas/Bid: boom"},
        {"slider listener", [](GuardTest& t, auto failing, auto next) {
             Slider* s = t.Widget("Volume")->AddComponent<Slider>();
             // Slider listeners take the new value, so the argumentless callbacks are wrapped.
             s->AddListener([failing](float) { failing(); });
             s->AddListener([next](float) { next(); });
             s->SetValue(0.5f);
         }, "Error in Slider.onValueChanged on Canvas/Volume: boom"},
        {"routine", [](GuardTest& t, auto failing, auto next) {
             auto* host = t.crate->AddComponent<GuardHost>();
             // Both routines belong to one host: the failure of the first must not end the second.
             host->StartRoutine(host->After(failing));
             host->StartRoutine(host->After(next));
         }, "Error in GuardHost.routine on Garage/Crate: boom"},
        {"queue step", [](GuardTest& t, auto failing, auto next) {
             t.tw.World().GetQueue().Post(failing);
             t.tw.World().GetQueue().Post(next);
         }, "Unhandled error in a queue step: boom"},
        {"delayed post", [](GuardTest& t, auto failing, auto next) {
             t.tw.World().GetQueue().PostDelayed(0.1, failing);
             t.tw.World().GetQueue().PostDelayed(0.1, next);
         }, "Unhandled error in a queue step: boom"},
        {"tween completion", [](GuardTest& t, auto failing, auto next) {
             Tween::Move(*t.crate, {1, 0, 0}, 0.1f).OnComplete(failing);
             Tween::Scale(*t.crate, {2, 2, 2}, 0.1f).OnComplete(next);
         }, "Unhandled error in a tween completion on Garage/Crate: boom"},
        // curl refuses the scheme before any network traffic: both complete at the first poll.
        {"HTTP completion", [](GuardTest& t, auto failing, auto next) {
             // The two addresses differ, so the logged line shows which request's completion
             // failed.
             t.tw.World().GetHttp().Get("ftp://127.0.0.1/ping", 1, [failing](const HttpResponse&) { failing(); });
             t.tw.World().GetHttp().Get("ftp://127.0.0.1/pong", 1, [next](const HttpResponse&) { next(); });
         }, "Unhandled error in an HTTP completion for ftp://127.0.0.1/ping: boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Log::LogCapture log;
        int nextRuns = 0;
        c.install(*this, [] { throw std::runtime_error("boom"); }, [&nextRuns] { ++nextRuns; });
        // Stopping as soon as the second callback has run matters for the frame step, whose
        // failing Update would log again each frame. The bound of 60 turns a lost callback into a
        // failed count, not an endless loop.
        for (int frame = 0; frame < 60 && nextRuns == 0; ++frame) tw.Frame();
        EXPECT_EQ(nextRuns, 1);
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.line});
        EXPECT_EQ(Guard::Depth(), 0);
        // Runs from the last child to the first, so the indices still to come stay valid even if a
        // child leaves the list at once.
        for (SceneObject* o : {crate, canvas})
            for (size_t i = o->ChildCount(); i-- > 0;) tw.World().Destroy(o->Child(i));
        // The crate itself stays, so the hosts on it are destroyed separately; a failing one left
        // behind would throw into the next row's log.
        for (const auto& component : crate->Components()) tw.World().Destroy(component.get());
        tw.Frame();
    }
}

TEST(Guard, CountsNestingAndUnwindsThroughErrors) {
    Log::LogCapture log;
    EXPECT_FALSE(Guard::InsideCallback());
    EXPECT_EQ(Guard::Innermost(), nullptr);
    int outerDepth = 0, innerDepth = 0, afterInner = 0;
    std::string innermost;
    Guard::Run("a queue step", [&] {
        outerDepth = Guard::Depth();
        Guard::Run("a tween completion", [&] {
            innerDepth = Guard::Depth();
            innermost = Guard::Innermost()->what;
            // An int carries no message, hence "unknown error" in the log. The inner run ends the
            // error, so the outer body goes on and notes depth 1.
            throw 42;
        });
        afterInner = Guard::Depth();
    });
    EXPECT_EQ(outerDepth, 1);
    EXPECT_EQ(innerDepth, 2);
    EXPECT_EQ(innermost, "a tween completion");
    EXPECT_EQ(afterInner, 1);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Unhandled error in a tween completion: unknown error"});

    // A scope lets the error through to its raiser and still unwinds.
    try {
        // Declared before the scope built on it, so it is destroyed after it.
        Guard::Site site{nullptr, "an event handler"};
        Guard::Scope scope(site);
        EXPECT_TRUE(Guard::InsideCallback());
        throw std::runtime_error("to the raiser");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Guard::Depth(), 0);
    EXPECT_EQ(Guard::Innermost(), nullptr);
}

}  // namespace
