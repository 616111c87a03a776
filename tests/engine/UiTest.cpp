/*
 * Drives the engine's UI through a test world, feeding pointer input in 1080x1920 reference pixels
 * with y running down and checking the resulting rectangles, clicks and colours. Layout tests read
 * ScreenRect straight after writing anchors, offsets or local positions, so the rectangle must
 * follow those fields without a frame in between. Pointer tests put widgets under a canvas, feed a
 * press and a release and run frames. Probe components in the scene count the presses they see,
 * which shows whether the UI kept a press for itself or let it through. The table-driven tests
 * reuse one world for their cases, so each case removes the widgets it made.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Screen.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Compares corners with a tolerance of a thousandth of a pixel, because scaled and tweened
// rectangles come out of float arithmetic and need not match to the last bit.
void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

struct UiTest : ::testing::Test {
    Testing::TestWorld tw;
    // The initializer calls MakeCanvas, which reaches into tw. Members are built in declaration
    // order, so tw has to stay declared above this line.
    SceneObject* canvas = MakeCanvas("Canvas", 0);

    SceneObject* MakeCanvas(const std::string& name, int sortOrder) {
        SceneObject* o = tw.World().CreateObject(name);
        o->AddComponent<Canvas>()->sortOrder = sortOrder;
        return o;
    }
    // A 200x100 button centred on a reference point.
    Button* MakeButton(SceneObject* parent, const std::string& name, glm::vec2 center, int* clicks) {
        SceneObject* o = tw.World().CreateObject(name, parent);
        // Anchored to the parent's top left corner, with the centre given as an offset from it. On
        // a full canvas a centre of (540, 960) yields the rectangle (440, 910) to (640, 1010),
        // which the taps in these tests rely on.
        o->AddComponent<UiRect>()->Place({0, 0}, center, {200, 100});
        o->AddComponent<Image>();
        Button* b = o->AddComponent<Button>();
        // The listener keeps the raw pointer, so the caller's counter has to outlive the button or
        // at least its last click. Pass null for a button whose clicks are not counted.
        if (clicks) b->AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(UiTest, RectsAnchorToTheirParentRect) {
    struct Case {
        const char* name;
        glm::vec2 parentAnchorMin, parentAnchorMax, parentOffsetMin, parentOffsetMax;
        float parentScale;
        glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
        glm::vec2 expectedMin, expectedMax;
    };
    // Anchors are fractions of the parent rectangle and offsets are added to them. The top-right
    // panel covers (680, 0) to (1080, 200), so its child runs from 680 + 10 = 690 to 680 + 400 *
    // 0.5 = 880 across. A scale works about the panel's centre: halving the full canvas leaves
    // (270, 480) to (810, 1440), and a 200x100 child at its corner shrinks to 100x50.
    const Case cases[] = {
        {"stretch to the whole canvas", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 1,
         {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
        {"fixed box at the centre", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 1,
         {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}, {440, 910}, {640, 1010}},
        {"bottom strip with padding", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 1,
         {0, 1}, {1, 1}, {20, -300}, {-20, -20}, {20, 1620}, {1060, 1900}},
        {"inside a top-right panel", {1, 0}, {1, 0}, {-400, 0}, {0, 200}, 1,
         {0, 0}, {0.5f, 1}, {10, 10}, {0, -10}, {690, 10}, {880, 190}},
        {"inside a panel scaled to a half", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 0.5f,
         {0, 0}, {0, 0}, {0, 0}, {200, 100}, {270, 480}, {370, 530}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* panel = tw.World().CreateObject("Panel", canvas);
        panel->GetTransform().SetLocalScale(glm::vec3(c.parentScale));
        auto* p = panel->AddComponent<UiRect>();
        p->anchorMin = c.parentAnchorMin, p->anchorMax = c.parentAnchorMax;
        p->offsetMin = c.parentOffsetMin, p->offsetMax = c.parentOffsetMax;
        // An object without a rect between them is skipped on the way up.
        SceneObject* group = tw.World().CreateObject("Group", panel);
        auto* r = tw.World().CreateObject("Box", group)->AddComponent<UiRect>();
        r->anchorMin = c.anchorMin, r->anchorMax = c.anchorMax;
        r->offsetMin = c.offsetMin, r->offsetMax = c.offsetMax;
        // No frame runs between writing the fields above and this read, so the rectangle has to be
        // worked out from their current values.
        ExpectRect(r->ScreenRect(), c.expectedMin, c.expectedMax);
        tw.World().Destroy(panel);
    }
}

TEST_F(UiTest, CanvasCoversTheScreenInReferencePixels) {
    struct Case {
        int width, height;
        float scale;
        glm::vec2 canvasSize;
    };
    // The scale is the smaller of width / 1080 and height / 1920, so the whole reference area
    // stays visible. For 1920x1080 that is min(1.778, 0.5625) = 0.5625, and the canvas grows
    // sideways to 1920 / 0.5625 = 3413.333. At 1080x2400 the scale stays 1 and the spare room goes
    // to the height.
    for (const Case c : {Case{1080, 1920, 1, {1080, 1920}}, Case{540, 960, 0.5f, {1080, 1920}},
                         Case{1920, 1080, 0.5625f, {3413.333f, 1920}}, Case{1080, 2400, 1, {1080, 2400}}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Screen& screen = tw.World().GetScreen();
        screen.SetSize(c.width, c.height);
        EXPECT_NEAR(screen.CanvasScale(), c.scale, 1e-5f);
        EXPECT_NEAR(screen.CanvasSize().x, c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(screen.CanvasSize().y, c.canvasSize.y, 1e-2f);
        // A UiRect with untouched fields stretches over its whole parent area, so on the canvas
        // object it must equal the canvas size. It is destroyed again below so that the next size
        // starts with a fresh one.
        auto* full = canvas->AddComponent<UiRect>();
        ExpectRect(full->ScreenRect(), {0, 0}, screen.CanvasSize());
        tw.World().Destroy(full);
        // Converting to pixels and back has to return the starting point at each scale of the
        // table.
        const glm::vec2 px = screen.ToPixels({100, 200});
        EXPECT_NEAR(screen.ToReference(px).y, 200.0f, 1e-3f);
    }
}

TEST_F(UiTest, ScreenResizeSignalsOnlyRealChanges) {
    auto& signal = Signals::Get<ScreenResizedSignal>();
    // The signal is fetched by type and not through the world, so listeners left on it from
    // elsewhere could still be there. Clear them before counting.
    signal.RemoveAllListeners();
    std::vector<std::pair<int, int>> seen;
    signal.AddListener([&](int w, int h) { seen.emplace_back(w, h); });
    Screen& screen = tw.World().GetScreen();
    const int version = screen.Version();
    // The first call repeats the size the world starts with and the third repeats the second, so
    // just one of the three is a change. That one must raise one signal and move the version on by
    // one.
    screen.SetSize(1080, 1920);
    screen.SetSize(720, 1280);
    screen.SetSize(720, 1280);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{720, 1280}}));
    EXPECT_EQ(screen.Version(), version + 1);
    // The listener holds a reference to the local vector, which is gone once the test returns, so
    // it must not stay on the signal.
    signal.RemoveAllListeners();
}

TEST(ColorGradient, EvaluatesLinearlyBetweenSortedKeysAndClamps) {
    const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 0};
    ColorGradient g;
    // Without keys the gradient is opaque white, which leaves a colour multiplied by it unchanged.
    EXPECT_EQ(g.Evaluate(0.3f), glm::vec4(1.0f));
    // A single key gives its colour at both ends, as there is nothing to blend with.
    g.keys = {{0.5f, red}};
    EXPECT_EQ(g.Evaluate(0.0f), red);
    EXPECT_EQ(g.Evaluate(1.0f), red);
    g.keys = {{1.0f, blue}, {0.2f, red}, {0.6f, green}};  // out of order on purpose
    struct Case {
        float t;
        glm::vec4 expected;
    };
    // Times outside the keys take the nearest end's colour. 0.4 lies halfway between red at 0.2
    // and green at 0.6. 0.9 lies (0.9 - 0.6) / (1.0 - 0.6) = 0.75 of the way from green to blue,
    // and alpha blends along with the colour, from 0 to 0.75.
    for (const Case c : {Case{-1, red}, Case{0.2f, red}, Case{0.4f, (red + green) * 0.5f}, Case{0.6f, green},
                         Case{0.9f, green * 0.25f + blue * 0.75f}, Case{2, blue}}) {
        SCOPED_TRACE(c.t);
        const glm::vec4 v = g.Evaluate(c.t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-5f);
    }
}

// Counts the presses the scene sees.
class PointerDowns : public Component {
public:
    int downs = 0;
    // Reads the press during the component update. The UI has had its turn by then, so a press
    // that a widget took no longer counts here.
    void Update() override { downs += World::Current().GetInput().PointerDown() ? 1 : 0; }
};

TEST_F(UiTest, TapClicksOnlyALiveInteractableButtonUnderThePointer) {
    struct Case {
        const char* name;
        glm::vec2 tap;
        bool interactable, active, enabled;
        int clicks;
        bool sceneSees;
    };
    // The button covers (440, 910) to (640, 1010). The tap at its far corner still counts, so the
    // edges belong to it, while (540, 1020) is 10 pixels below. A button that is not interactable
    // gives no click but still keeps the press from the scene; an inactive or disabled one is as
    // good as absent.
    const Case cases[] = {
        {"inside", {540, 960}, true, true, true, 1, false},
        {"on the edge", {640, 1010}, true, true, true, 1, false},
        {"outside", {540, 1020}, true, true, true, 0, true},
        {"not interactable: in the way all the same", {540, 960}, false, true, true, 0, false},
        {"inactive object", {540, 960}, true, false, true, 0, true},
        {"disabled button", {540, 960}, true, true, false, 0, true},
    };
    auto* scene = tw.World().CreateObject("Scene")->AddComponent<PointerDowns>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        scene->downs = 0;
        Button* b = MakeButton(canvas, "Bid", {540, 960}, &clicks);
        b->interactable = c.interactable;
        b->SetEnabled(c.enabled);
        b->Owner().SetActive(c.active);
        tw.Tap(c.tap.x, c.tap.y);
        // Tap already carries the click through, so these extra frames are there to catch a press
        // or click that is delivered late or a second time.
        tw.Frames(2);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(scene->downs, c.sceneSees ? 1 : 0);
        // Once the pointer is released nothing may still claim it, not even in the cases where the
        // button took the tap.
        EXPECT_EQ(tw.World().GetInput().PointerOverUi(), false);
        tw.World().Destroy(&b->Owner());
        tw.Frame();
    }
}

TEST_F(UiTest, ClickNeedsTheReleaseOverTheButton) {
    int clicks = 0;
    Button* b = MakeButton(canvas, "Bid", {540, 960}, &clicks);
    Input& input = tw.World().GetInput();
    input.FeedPointer(true, {540, 960});
    tw.Frame();
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(b->CurrentColor(), b->pressedColor);
    // x = 800 is beyond the button's right edge at 640, so this press ends outside and must be
    // dropped without a click.
    input.FeedMove({800, 960});
    tw.Frame();
    input.FeedPointer(false, {800, 960});
    tw.Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->IsPressed());

    input.FeedPointer(true, {540, 960});
    tw.Frame();
    // Press and release may be at different points. Both (540, 960) and (560, 970) lie inside the
    // button, and that is enough for a click.
    input.FeedPointer(false, {560, 970});
    tw.Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TopmostButtonWins) {
    int under = 0, over = 0, front = 0;
    // Later siblings draw on top; a canvas with a higher sort order draws over earlier canvases.
    MakeButton(canvas, "Under", {540, 960}, &under);
    // Covers x from 460 to 660 and overlaps the first button, which runs from 440 to 640, so the
    // tap at 540 is inside both and sibling order decides.
    MakeButton(canvas, "Over", {560, 960}, &over);
    tw.Tap(540, 960);
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);

    SceneObject* popup = MakeCanvas("Popup", 5);
    MakeButton(popup, "Front", {540, 960}, &front);
    // Made last but sorted lowest: creation order must not lift it above the canvases with a
    // higher sort order.
    SceneObject* back = MakeCanvas("Back", -1);
    int behind = 0;
    MakeButton(back, "Behind", {540, 960}, &behind);
    tw.Tap(540, 960);
    EXPECT_EQ(front, 1);
    // Still 1 from the first tap, since the popup's button took the second one and did not pass it
    // down.
    EXPECT_EQ(over, 1);
    EXPECT_EQ(behind, 0);
}

// Canvases of one sort order stack in scene order, whatever order they woke in: the one a walk of
// the world meets last is on top, a nested canvas after the one it sits in. A disabled, hidden or
// destroyed canvas takes no taps.
TEST_F(UiTest, CanvasesOfOneSortOrderStackInSceneOrder) {
    SceneObject* early = tw.World().CreateObject("Early");
    SceneObject* late = MakeCanvas("Late", 0);
    int onEarly = 0, onLate = 0, onInner = 0;
    MakeButton(late, "L", {540, 960}, &onLate);
    early->AddComponent<Canvas>();  // wakes after Late's, stands before it
    MakeButton(early, "E", {540, 960}, &onEarly);
    tw.Tap(540, 960);
    EXPECT_EQ(onLate, 1);
    EXPECT_EQ(onEarly, 0);

    // Nested in Late and given the same sort order, so the walk meets it after Late and its button
    // covers Late's.
    SceneObject* inner = tw.World().CreateObject("Inner", late);
    Canvas* innerCanvas = inner->AddComponent<Canvas>();
    MakeButton(inner, "I", {540, 960}, &onInner);
    tw.Tap(540, 960);
    EXPECT_EQ(onInner, 1);

    // The button on the inner canvas is still there and enabled. It stops taking taps because its
    // canvas is off, and the tap falls through to Late.
    innerCanvas->SetEnabled(false);
    tw.Tap(540, 960);
    EXPECT_EQ(onLate, 2);
    // Hiding Late hides the nested canvas with it, which leaves Early on top.
    late->SetActive(false);
    tw.Tap(540, 960);
    EXPECT_EQ(onEarly, 1);
    // Removes just the Canvas component. The button under Early lives on, yet without its canvas
    // the next tap must not reach it.
    tw.World().Destroy(early->GetComponent<Canvas>());
    tw.Frame();
    tw.Tap(540, 960);
    EXPECT_EQ(onEarly, 1);
    // Two clicks on Late and one on Inner: the last two taps added nothing to either.
    EXPECT_EQ(onLate + onInner, 3);
}

TEST_F(UiTest, ThrowingListenerIsLoggedAndTheOthersStillRun) {
    // Has to exist before the tap, because the listener's exception is caught and logged while the
    // click is being delivered.
    Log::LogCapture log;
    int clicks = 0;
    Button* b = MakeButton(canvas, "Bid", {540, 960}, nullptr);
    b->AddListener([] { throw std::runtime_error("no money"); });
    b->AddListener([&] { ++clicks; });
    tw.Tap(540, 960);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.Contains("no money"));
    // The log line also carries the button's path in the scene, so that the failing listener can
    // be traced to its widget.
    EXPECT_TRUE(log.Contains("Canvas/Bid"));
}

// A destroyed widget never runs another listener, not even the rest of the click or change that
// destroyed it.
TEST_F(UiTest, ListenersStopOnceOneDestroysTheWidget) {
    struct Case {
        const char* widget;
        // Builds the widget, registers the two listeners in that order and sets off one
        // notification.
        std::function<void(UiTest&, std::function<void()> destroying, std::function<void()> next)> act;
    };
    const Case cases[] = {
        {"button", [](UiTest& t, auto destroying, auto next) {
             Button* b = t.MakeButton(t.canvas, "Bid", {540, 960}, nullptr);
             b->AddListener(destroying);
             b->AddListener(next);
             t.tw.Tap(540, 960);
         }},
        {"slider", [](UiTest& t, auto destroying, auto next) {
             // A slider needs no UiRect here, because SetValue notifies the listeners without any
             // pointer input.
             Slider* s = t.tw.World().CreateObject("Volume", t.canvas)->AddComponent<Slider>();
             s->AddListener([destroying](float) { destroying(); });
             s->AddListener([next](float) { next(); });
             s->SetValue(0.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        int destroyed = 0, later = 0;
        c.act(*this, [&] {
            ++destroyed;
            // The widget of the current case was added last, so it is the canvas's last child. It
            // is destroyed while its own listeners are being called.
            tw.World().Destroy(canvas->Child(canvas->ChildCount() - 1));
        }, [&] { ++later; });
        EXPECT_EQ(destroyed, 1);
        // The second listener was registered before the notification began, so a zero here means
        // the widget is checked again between one listener and the next.
        EXPECT_EQ(later, 0);
    }
}

// What the scene sees of the pointer, and what a ray from the main camera through it hits.
class PointerProbe : public Component {
public:
    int downs = 0;
    std::string hit;
    void Update() override {
        Input& input = World::Current().GetInput();
        if (!input.PointerDown()) return;
        ++downs;
        RaycastHit h;
        // Needs a main camera in the world as soon as a press gets through to the scene, so tests
        // that use this probe create one first.
        const Ray ray = Camera::Main()->ScreenPointToRay(input.PointerPosition());
        // A ray that hits nothing leaves the previous name in place. Clear the name between taps
        // when a miss has to show.
        if (World::Current().GetPhysics().Raycast(ray, h)) hit = h.object->Name();
    }
};

TEST_F(UiTest, TapOnAButtonIsNotSeenByTheSceneButATapElsewhereIs) {
    tw.World().CreateObject("Main Camera")->AddComponent<Camera>();
    SceneObject* crate = tw.World().CreateObject("Crate");
    // Straight ahead of the camera, so the ray through the middle of the screen at (540, 960) hits
    // it. The button sits far below, from y 1650 to 1750, clear of that tap.
    crate->GetTransform().SetLocalPosition({0, 0, 5});
    crate->AddComponent<BoxCollider>();
    auto* probe = tw.World().CreateObject("Probe")->AddComponent<PointerProbe>();
    int clicks = 0;
    MakeButton(canvas, "Bid", {540, 1700}, &clicks);
    tw.Frame();

    tw.Tap(540, 1700);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->downs, 0);

    tw.Tap(540, 960);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->hit, "Crate");
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderFollowsThePressAndTheDrag) {
    SceneObject* o = tw.World().CreateObject("Volume", canvas);
    o->AddComponent<UiRect>()->Place({0, 0}, {540, 960}, {800, 50});  // x from 140 to 940
    Slider* s = o->AddComponent<Slider>();
    s->minValue = 0, s->maxValue = 10;
    std::vector<float> changes;
    s->AddListener([&](float v) { changes.push_back(v); });
    Input& input = tw.World().GetInput();
    // The press sets the value at once: (340 - 140) / 800 = 0.25 of the bar, which is 2.5 on a
    // range of 0 to 10.
    input.FeedPointer(true, {340, 960});
    tw.Frame();
    EXPECT_FLOAT_EQ(s->value, 2.5f);
    // The slider keeps the press for itself, just as a button does.
    EXPECT_FALSE(input.PointerDown());
    input.FeedMove({1000, 1200});  // past the end, and off the bar: still dragging
    tw.Frame();
    // (1000 - 140) / 800 = 1.075 is past the end and is held at 1, so the value stops at the
    // maximum.
    EXPECT_FLOAT_EQ(s->value, 10.0f);
    EXPECT_FLOAT_EQ(s->Normalized(), 1.0f);
    input.FeedPointer(false, {1000, 1200});
    tw.Frame();
    // The bar's left end. It would set the value to 0 if the release had not ended the drag.
    input.FeedMove({140, 960});
    tw.Frame();
    EXPECT_FLOAT_EQ(s->value, 10.0f);
    // One entry for each change of value. The release at the same spot as the last move adds none.
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 10.0f}));
}

TEST_F(UiTest, SliderListenerMayAddListenersWhileNotified) {
    Slider* s = tw.World().CreateObject("Volume", canvas)->AddComponent<Slider>();
    std::vector<std::string> heard;
    s->AddListener([&](float) {
        heard.push_back("first");
        // The size check makes the listener add the second one during the first change alone;
        // without it each change would add one more.
        if (heard.size() == 1) s->AddListener([&](float) { heard.push_back("added"); });
    });
    s->SetValue(0.5f);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"})) << "a listener added meanwhile waits for the next change";
    // Setting the value it already has notifies nobody, so the two later entries both come from
    // the change to 0.75.
    s->SetValue(0.5f);
    s->SetValue(0.75f);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "added"}));
}

TEST_F(UiTest, ButtonShowsItsState) {
    Button* b = MakeButton(canvas, "Bid", {540, 960}, nullptr);
    b->Owner().GetComponent<Image>()->sprite = "Sprites/bid.png";
    b->pressedSprite = "Sprites/bid_down.png";
    EXPECT_EQ(b->CurrentColor(), b->normalColor);
    EXPECT_EQ(b->CurrentSprite(), "Sprites/bid.png");
    tw.World().GetInput().FeedPointer(true, {540, 960});
    tw.Frame();
    // While held down the button shows its pressed sprite in place of the Image's own, which it
    // falls back to in the normal state.
    EXPECT_EQ(b->CurrentSprite(), "Sprites/bid_down.png");
    // The pointer is still down and no frame follows. The disabled state has to win over the
    // pressed one and show at the next read.
    b->interactable = false;
    EXPECT_EQ(b->CurrentColor(), b->disabledColor);
}

}  // namespace

namespace {

TEST_F(UiTest, SiblingWritesDecideWhichOverlappingButtonTakesTheTap) {
    int under = 0, over = 0;
    Button* first = MakeButton(canvas, "Under", {540, 960}, &under);
    Button* second = MakeButton(canvas, "Over", {560, 960}, &over);
    // Moving Over to the front of the list leaves Under last, and the last sibling is on top. The
    // change has to count for the very next tap.
    second->Owner().SetAsFirstSibling();
    tw.Tap(540, 960);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 0);
    first->Owner().SetSiblingIndex(0);
    tw.Tap(540, 960);
    EXPECT_EQ(over, 1);
}

TEST_F(UiTest, LocalPositionShiftsTheRectInScaledReferencePixels) {
    struct Case {
        const char* name;
        glm::vec3 panelPosition, groupPosition, boxPosition;
        float panelScale;
        glm::vec2 expectedMin;  // the box is 200x100, anchored to the panel's top left
    };
    // The panel is 400x400 at the canvas centre (340..740, 760..1160).
    const Case cases[] = {
        {"unmoved", {}, {}, {}, 1, {340, 760}},
        {"the box right and up", {}, {}, {30, -40, 9}, 1, {370, 720}},  // z plays no part
        {"the panel moves its child", {-100, 200, 0}, {}, {}, 1, {240, 960}},
        {"a group without a rect shifts too", {}, {15, 25, 0}, {5, 5, 0}, 1, {360, 790}},
        {"shifts scale with the panel", {}, {}, {100, 0, 0}, 0.5f, {490, 860}},
        {"and the panel's own shift does not", {100, 0, 0}, {}, {100, 0, 0}, 0.5f, {590, 860}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* panel = tw.World().CreateObject("Panel", canvas);
        panel->AddComponent<UiRect>()->Place({0.5f, 0.5f}, {0, 0}, {400, 400});
        panel->GetTransform().SetLocalPosition(c.panelPosition);
        panel->GetTransform().SetLocalScale(glm::vec3(c.panelScale));
        SceneObject* group = tw.World().CreateObject("Group", panel);
        group->GetTransform().SetLocalPosition(c.groupPosition);
        SceneObject* box = tw.World().CreateObject("Box", group);
        box->GetTransform().SetLocalPosition(c.boxPosition);
        auto* r = box->AddComponent<UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->offsetMin = {0, 0};
        r->offsetMax = {200, 100};
        // The box lies inside the panel, so its size shrinks with the panel's scale as well as its
        // position.
        const glm::vec2 size = glm::vec2(200, 100) * c.panelScale;
        ExpectRect(r->ScreenRect(), c.expectedMin, c.expectedMin + size);
        tw.World().Destroy(panel);
        tw.Frame();
    }
}

TEST_F(UiTest, MoveTweenCarriesAButtonsHitAreaAndItsChildren) {
    int clicks = 0;
    Button* b = MakeButton(canvas, "Bid", {540, 960}, &clicks);
    SceneObject* label = tw.World().CreateObject("Label", &b->Owner());
    auto* labelRect = label->AddComponent<UiRect>();
    // Stretched over the button, so the label's rectangle is the button's rectangle and shows that
    // children travel with the tween.
    labelRect->anchorMin = {0, 0}, labelRect->anchorMax = {1, 1};
    labelRect->offsetMin = labelRect->offsetMax = {0, 0};
    auto* scene = tw.World().CreateObject("Scene")->AddComponent<PointerDowns>();

    Tween::MoveLocal(b->Owner(), {0, 400, 0}, 0.5f);  // y runs down: 400 pixels lower
    // Longer than the tween, so the button has come to rest before its place is read.
    tw.Seconds(0.6);
    ExpectRect(labelRect->ScreenRect(), {440, 1310}, {640, 1410});
    tw.Tap(540, 960);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(scene->downs, 1) << "the old place lets the tap through";
    tw.Tap(540, 1360);
    EXPECT_EQ(clicks, 1);
    // Unchanged from the tap before: the button took this one at its new place.
    EXPECT_EQ(scene->downs, 1);

    // Back to local y 0, its starting point, so the original spot must answer to taps again.
    Tween::MoveY(b->Owner(), 0, 0.25f);
    tw.Seconds(0.3);
    tw.Tap(540, 960);
    EXPECT_EQ(clicks, 2);
}

// Panels that trade places share their rect and stand apart by local position; a move tween to
// another panel's world position then lands on that panel, inside a moved, scaled container too.
TEST_F(UiTest, PanelMovedToAnotherPanelsWorldPositionTakesItsPlace) {
    SceneObject* column = tw.World().CreateObject("Column", canvas);
    column->AddComponent<UiRect>()->Place({0.5f, 0}, {0, 400}, {600, 600});
    column->GetTransform().SetLocalPosition({50, 30, 0});
    column->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    SceneObject* slots[3];
    for (int i = 0; i < 3; ++i) {
        slots[i] = tw.World().CreateObject("Slot" + std::to_string(i), column);
        slots[i]->AddComponent<UiRect>()->Place({0.5f, 0}, {0, 100}, {500, 150});
        // Rows stand 200 apart in the column's own units, which the column's scale of 0.5 turns
        // into 100 pixels on screen.
        slots[i]->GetTransform().SetLocalPosition({0, 200.0f * i, 0});
    }
    // Taken before anything moves, as the place that the third slot has to reach from 200 pixels
    // below.
    const Rect first = slots[0]->GetComponent<UiRect>()->ScreenRect();
    const glm::vec3 target = slots[0]->GetTransform().Position();
    // Position comes from the transform and order from the sibling list. The slot is reordered
    // first, and the check at the end shows that the tween leaves the order alone.
    slots[2]->SetAsFirstSibling();
    Tween::Move(*slots[2], target, 0.25f);
    tw.Seconds(0.3);
    ExpectRect(slots[2]->GetComponent<UiRect>()->ScreenRect(), first.min, first.max);
    EXPECT_EQ(slots[2]->SiblingIndex(), 0);
}

TEST_F(UiTest, PanelThatIsARaycastTargetKeepsTheTapFromTheScene) {
    struct Case {
        const char* name;
        bool raycastTarget, active, enabled;
        glm::vec2 tap;
        const char* hit;  // what the UI's hit test returns
        int clicks;
        bool sceneSees;
    };
    // The panel covers (140, 560) to (940, 1360). A tap at (300, 700) is on the panel but left of
    // its button, which starts at x = 440, and (100, 100) misses both. The button's own Image
    // keeps the default raycastTarget and the button is hit all the same; the flag matters for an
    // Image that has to block taps by itself.
    const Case cases[] = {
        {"blocking panel", true, true, true, {300, 700}, "Panel", 0, false},
        {"button on the panel", true, true, true, {540, 960}, "Bid", 1, false},
        {"beside the panel", true, true, true, {100, 100}, nullptr, 0, true},
        {"decoration (the default)", false, true, true, {300, 700}, nullptr, 0, true},
        {"inactive panel", true, false, true, {300, 700}, nullptr, 0, true},
        {"disabled image", true, true, false, {300, 700}, nullptr, 0, true},
    };
    tw.World().CreateObject("Main Camera")->AddComponent<Camera>();
    SceneObject* crate = tw.World().CreateObject("Crate");
    crate->GetTransform().SetLocalPosition({0, 0, 5});
    crate->GetTransform().SetLocalScale({20, 20, 1});  // behind every tap of the table
    crate->AddComponent<BoxCollider>();
    auto* probe = tw.World().CreateObject("Probe")->AddComponent<PointerProbe>();
    // A separate instance used for asking what lies under a point. Presses go through the world's
    // own input, so the query and the real tap are checked independently.
    UiEvents events;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* panel = tw.World().CreateObject("Panel", canvas);
        panel->AddComponent<UiRect>()->Place({0.5f, 0.5f}, {0, 0}, {800, 800});
        Image* image = panel->AddComponent<Image>();
        image->raycastTarget = c.raycastTarget;
        image->SetEnabled(c.enabled);
        panel->SetActive(c.active);
        int clicks = 0;
        MakeButton(panel, "Bid", {400, 400}, &clicks);  // at the canvas centre
        probe->downs = 0;
        probe->hit.clear();

        Component* hit = events.HitTest(tw.World(), c.tap);
        // Both sides turn a null into the word nothing, so that a miss can be compared as text and
        // no string is built from a null pointer.
        EXPECT_EQ(hit ? hit->Owner().Name() : "nothing", c.hit ? c.hit : "nothing");
        tw.Tap(c.tap.x, c.tap.y);
        EXPECT_EQ(probe->downs, c.sceneSees ? 1 : 0);
        EXPECT_EQ(probe->hit, c.sceneSees ? "Crate" : "");
        EXPECT_EQ(clicks, c.clicks);
        tw.World().Destroy(panel);
        tw.Frame();
    }
}

TEST_F(UiTest, ButtonPictureIsReadAndWrittenWithoutASecondTint) {
    Button* b = MakeButton(canvas, "Bid", {540, 960}, nullptr);
    Image* image = b->Owner().GetComponent<Image>();
    image->sprite = "Sprites/bid.png";
    const std::string own = b->Picture();  // what a screen remembers when it subscribes
    EXPECT_EQ(own, "Sprites/bid.png");

    // Disabled with a picture of its own for that: shown as it is.
    b->SetPicture("Sprites/bid_locked.png");
    // The button now shows a picture that was set for this state, so the tests below expect the
    // normal colour: tinting it grey as well would darken it twice.
    b->interactable = false;
    EXPECT_EQ(image->sprite, "Sprites/bid_locked.png");
    EXPECT_EQ(b->CurrentSprite(), "Sprites/bid_locked.png");
    EXPECT_EQ(b->CurrentColor(), b->normalColor);

    // Enabled again with the remembered picture.
    b->SetPicture(own);
    b->interactable = true;
    EXPECT_EQ(b->Picture(), own);
    EXPECT_EQ(b->CurrentColor(), b->normalColor);

    // Disabled while it shows its own picture: greyed out as usual.
    b->interactable = false;
    // The same flag as before with a different outcome, because the Image is back to the picture
    // it started with and needs the tint to look disabled.
    EXPECT_EQ(b->CurrentColor(), b->disabledColor);

    // A disabled sprite of its own is not greyed out either.
    b->disabledSprite = "Sprites/bid_grey.png";
    EXPECT_EQ(b->CurrentSprite(), "Sprites/bid_grey.png");
    EXPECT_EQ(b->CurrentColor(), b->normalColor);
}

TEST_F(UiTest, ButtonWithoutAnImageHasNoPictureToSet) {
    Log::LogCapture log;
    SceneObject* o = tw.World().CreateObject("Bare", canvas);
    Button* b = o->AddComponent<Button>();
    // Without an Image there is nowhere to keep the picture. The call logs an error with the
    // button's path and changes nothing else.
    b->SetPicture("Sprites/bid.png");
    EXPECT_EQ(b->Picture(), "");
    EXPECT_TRUE(log.Contains(
        "Canvas/Bare: the button has no Image to show the picture \"Sprites/bid.png\""));
    b->interactable = false;
    // The failed call must not count as a picture for the disabled state, so the usual grey still
    // applies.
    EXPECT_EQ(b->CurrentColor(), b->disabledColor);
}

}  // namespace
