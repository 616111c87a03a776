/*
 * Drives a real window with synthetic SDL events and checks the result in screenshots, in frame
 * statistics and in what the world's components noticed. The fixture pairs a test world with a
 * window. Events are only queued until Frames pumps them into the world, steps it and draws it, in
 * that order; Shoot then saves the drawn frame and reads it back as pixels. Widgets are laid out
 * in reference units and pictures are probed in window pixels, so positions pass through the
 * canvas scale, which is 0.5 at the default size of 540 by 960.
 */
#include "render/Window.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/Ui.h"
#include "support/TestWorld.h"

namespace {

using glm::vec2;
using glm::vec4;

// A screenshot held as rows from the top down, four bytes a pixel. Coordinates are clamped, so a
// probe past an edge reads the nearest border pixel instead of running out of the buffer.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    vec4 At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        // Row times width plus column, times four: pixel (270, 480) of a 540-wide picture starts
        // at byte 1037880.
        const unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
        return vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    // Fractions are cut off, so 270.9 still reads column 270.
    vec4 At(vec2 p) const { return At(int(p.x), int(p.y)); }
};

// Alpha is left out. Channels run from 0 to 1, so a limit of 0.05 allows one channel to be off by
// about 12 steps of 255.
float Distance(vec4 a, vec4 b) { return glm::length(glm::vec3(a) - glm::vec3(b)); }

// Counts pixels in [min, max) whose colour passes `test`.
template <class Test>
int CountPixels(const Picture& picture, vec2 min, vec2 max, Test test) {
    // The upper bounds are excluded, so two regions that share an edge do not count its pixels
    // twice.
    int count = 0;
    for (int y = int(min.y); y < int(max.y); ++y)
        for (int x = int(min.x); x < int(max.x); ++x)
            if (test(picture.At(x, y))) ++count;
    return count;
}

// The same hue as `color`, whatever the lighting did to its brightness.
bool SameHue(vec4 seen, vec4 color) {
    glm::vec3 s = glm::vec3(seen), c = glm::vec3(color);
    // A nearly black pixel has no hue to compare, and normalising a zero vector would divide by
    // zero.
    if (glm::length(s) < 0.05f) return false;
    // Normalising takes the brightness out: (0.4, 0.2, 0.1) against (0.8, 0.4, 0.2) gives 1. A
    // cosine of 0.97 lets the two directions differ by about 14 degrees.
    return glm::dot(glm::normalize(s), glm::normalize(c)) > 0.97f;
}

// Records what the scene saw of the pointer and the application notifications.
class Probe : public Engine::Component {
public:
    void Update() override {
        Engine::World& world = *Owner().GetWorld();
        // Only a frame in which the press is reported to the scene counts, so a press that a
        // button took does not show up here.
        if (!world.GetInput().PointerDown()) return;
        ++pointerDowns;
        Engine::RaycastHit hit;
        // A miss leaves the earlier name standing, so hitName is the last object hit, not the
        // result of the last press.
        if (world.GetPhysics().Raycast(Engine::Camera::Main()->ScreenPointToRay(world.GetInput().PointerPosition()), hit))
            hitName = hit.object->Name();
    }
    void OnApplicationFocus(bool hasFocus) override { events.push_back(hasFocus ? "focus 1" : "focus 0"); }
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause 1" : "pause 0"); }
    void OnApplicationQuit() override { events.push_back("quit"); }
    int pointerDowns = 0;
    std::string hitName;
    std::vector<std::string> events;
};

class WindowTest : public testing::Test {
protected:
    // The virtual display now and then turns a connection away while the machine is busy (SDL
    // then starts only a driver that shows nothing): a window that meets that is asked for again.
    static std::unique_ptr<Render::Window> OpenWindow(const Render::WindowOptions& options) {
        // Makes at most four attempts, waiting 200, 400 and 600 ms between them. Any other error
        // is returned at once, and the last window may still have failed, so callers check Ok
        // themselves.
        auto window = std::make_unique<Render::Window>(options);
        for (int attempt = 1; attempt < 4 && !window->Ok() && window->Error().starts_with("no display answers");
             ++attempt) {
            // Destroys the failed window before the wait. Assigning the new one directly would
            // construct it while the old one still existed.
            window.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
            window = std::make_unique<Render::Window>(options);
        }
        return window;
    }
    void SetUp() override {
        Engine::Log::SetConsole(false);
        // Must come before LoadDemo: the registry decides there which components stay, and with
        // nothing registered the demo would lose them all.
        Engine::RegisterEngineTypes();
        world_ = std::make_unique<Testing::TestWorld>(GA_SOURCE_ASSETS);
        window_ = OpenWindow(Render::WindowOptions{});
        ASSERT_TRUE(window_->Ok()) << "no window could be opened (is there a display? run under xvfb-run -a): "
                                   << window_->Error();
        // Pumping first brings waiting system events into SDL's queue, and the flush then empties
        // it. Tests that list exact notifications rely on starting with an empty queue.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
    }
    void TearDown() override {
        // The window goes first, the reverse of the order in which SetUp made the two.
        window_.reset();
        world_.reset();
    }

    Engine::World& World() { return world_->World(); }
    // The shipped demo scene as the window sees it: its content, without the demo's behaviours,
    // which live above the engine (their own tests cover them). Leaving them out also keeps
    // every object where the scene file puts it.
    void LoadDemo() {
        std::ifstream in(std::string(GA_SOURCE_ASSETS) + "/Scenes/Demo.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        DropUnknownComponents(scene);
        // The trimmed copy goes into the test world's own assets, so the shipped scene stays
        // untouched. A failed assertion here ends only this helper, and the calling test goes on.
        ASSERT_TRUE(World().LoadSceneFile(world_->Assets().Write("Demo.json", scene.dump())));
    }
    static void DropUnknownComponents(nlohmann::json& node) {
        if (node.is_object() && node.contains("components") && node["components"].is_array()) {
            nlohmann::json& components = node["components"];
            // Runs backwards because an erase shifts the later entries: of three components,
            // erasing number 1 leaves number 0 where it was. The test before the decrement lets
            // the unsigned index stop at zero.
            for (size_t i = components.size(); i-- > 0;) {
                const nlohmann::json& c = components[i];
                // A type counts as unknown when the registry creates nothing for it. Entries
                // without a type string are left as they are.
                if (c.is_object() && c.contains("type") && c["type"].is_string() &&
                    !Engine::Registry::CreateComponent(c["type"].get<std::string>()))
                    components.erase(i);
            }
        }
        // Descends through every object and array, so components of nested children are reached at
        // any depth. The erasing is done by now, so dropped components are not walked.
        if (node.is_structured())
            for (nlohmann::json& child : node) DropUnknownComponents(child);
    }
    // Events queued beforehand reach the world in the first round. As pumping comes before the
    // step and the step before the drawing, one round is enough to see a click handled and its
    // effect on the screen.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            window_->PumpEvents(World());
            world_->Frame();
            window_->Draw(World());
        }
    }
    Picture Shoot() {
        // Each shot overwrites the one before, which is why the pixels are read back at once and
        // kept in the returned picture.
        std::string path = (world_->Assets().Path() / "frame.png").string();
        Picture picture;
        EXPECT_TRUE(window_->Screenshot(path));
        int channels = 0;
        // Asks for four channels whatever the PNG holds, since Picture steps four bytes a pixel.
        unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
        // An expectation, not an assertion: gtest's fatal assertions return without a value and so
        // cannot stand in a function that returns a picture.
        EXPECT_NE(data, nullptr) << "screenshot is not a readable PNG";
        if (data) {
            picture.rgba.assign(data, data + size_t(picture.width) * picture.height * 4);
            stbi_image_free(data);
        }
        return picture;
    }
    // A widget's rectangle in screen pixels.
    Engine::Rect PixelRect(const char* path) {
        Engine::SceneObject* object = World().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return PixelRect(*object);
    }
    Engine::Rect PixelRect(const Engine::SceneObject& object) {
        // ScreenRect is in reference units. A box of 200 units centred on (150, 300) spans x 50 to
        // 250 there, and x 25 to 125 in pixels at scale 0.5.
        Engine::Rect r = object.GetComponent<Engine::UiRect>()->ScreenRect();
        float scale = World().GetScreen().CanvasScale();
        return {r.min * scale, r.max * scale};
    }
    // The i-th of a row of red 200-pixel boxes along the top of `canvas`.
    Engine::Image* RedBox(Engine::SceneObject* canvas, size_t i, const char* name) {
        Engine::SceneObject* object = World().CreateObject(name, canvas);
        // Boxes of 200 units at steps of 300 leave gaps of 100, so a probe inside one box cannot
        // pick up its neighbour's red.
        object->AddComponent<Engine::UiRect>()->Place({0.0f, 0.0f}, {150.0f + 300.0f * i, 300.0f}, {200.0f, 200.0f});
        Engine::Image* image = object->AddComponent<Engine::Image>();
        image->color = {1.0f, 0.0f, 0.0f, 1.0f};
        return image;
    }
    // The colour a picture shows at a fraction of a widget's rectangle (x right, y down).
    vec4 ColourIn(const Picture& picture, const Engine::SceneObject& widget, vec2 fraction) {
        // For the first red box, at pixels (25, 100) to (125, 200), the fraction (0.25, 0.5) reads
        // pixel (50, 150).
        const Engine::Rect r = PixelRect(widget);
        return picture.At(r.min + fraction * r.Size());
    }
    vec2 PixelOf(const char* path) {
        // The camera answers in reference units, while SDL events and pictures use pixels, hence
        // the second step. A main camera and an object at that path must exist.
        vec2 reference = Engine::Camera::Main()->WorldToScreenPoint(World().Find(path)->GetTransform().Position());
        return World().GetScreen().ToPixels(reference);
    }
    void PushMouse(Uint32 type, vec2 pixel) {
        // Cleared first, so the fields not set below are zero. The event is only queued, and
        // nothing reacts before the next pump.
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = int(pixel.x);
        e.button.y = int(pixel.y);
        SDL_PushEvent(&e);
    }
    // Press and release are queued together, so a single pump delivers both and the whole click
    // falls within one frame.
    void Click(vec2 pixel) {
        PushMouse(SDL_MOUSEBUTTONDOWN, pixel);
        PushMouse(SDL_MOUSEBUTTONUP, pixel);
    }

    std::unique_ptr<Testing::TestWorld> world_;
    std::unique_ptr<Render::Window> window_;
};

// The literal pixel positions in other tests hang on this size: the window's centre is (270, 480),
// and 540 pixels against a reference width of 1080 give a canvas scale of 0.5.
TEST_F(WindowTest, OpensAtPortraitSizeAndTellsTheScreen) {
    EXPECT_EQ(World().GetScreen().Width(), 540);
    EXPECT_EQ(World().GetScreen().Height(), 960);
}

TEST_F(WindowTest, FollowsResizesWithTheScreenAndTheCanvasScale) {
    LoadDemo();
    Frames(1);
    // Finds the window through the GL context that is current on this thread, so the fixture needs
    // no handle to it.
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    SDL_SetWindowSize(sdlWindow, 720, 1280);
    // The X server answers asynchronously; each frame looks at the drawable size again.
    for (int i = 0; i < 100 && World().GetScreen().Width() != 720; ++i) Frames(1);
    // The wait gives up after 100 frames, and then this stops the test before it compares anything
    // at the old size.
    ASSERT_EQ(World().GetScreen().Width(), 720);
    EXPECT_EQ(World().GetScreen().Height(), 1280);
    EXPECT_FLOAT_EQ(World().GetScreen().CanvasScale(), 720.0f / 1080.0f);
    Frames(1);
    Picture picture = Shoot();
    EXPECT_EQ(picture.width, 720);
    EXPECT_EQ(picture.height, 1280);
    Engine::Rect button = PixelRect("Canvas/Burst");
    const vec4 green = World().Find("Canvas/Burst")->GetComponent<Engine::Image>()->color;
    // Three pixels below the top edge at the middle: clear of the rounded corners and above the
    // label's glyphs.
    EXPECT_LT(Distance(picture.At(button.Center().x, button.min.y + 3), green), 0.05f) << "UI laid out at the new scale";
}

TEST_F(WindowTest, DrawsTheDemoSceneLitPrimitivesOverTheSky) {
    LoadDemo();
    Frames(3);
    Picture picture = Shoot();
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);

    const Engine::Camera* camera = Engine::Camera::Main();
    EXPECT_LT(Distance(picture.At(3, 3), camera->clearColor), 0.05f) << "the sky's top is the clear colour";
    vec4 lowSky = picture.At(3, 280);  // still above the horizon
    // Compares sums of the three channels, so the test asks for a lighter sky without fixing its
    // colour.
    EXPECT_GT(lowSky.r + lowSky.g + lowSky.b, picture.At(3, 3).r + picture.At(3, 3).g + picture.At(3, 3).b + 0.1f)
        << "the sky lightens towards skyBottomColor";

    for (const char* name : {"Crate", "Ball", "Drum", "Cone"}) {
        SCOPED_TRACE(name);
        vec4 color = World().Find(name)->GetComponent<Engine::MeshRenderer>()->color;
        vec2 at = PixelOf(name);
        // The window is 8 by 8 pixels, 64 in all, so more than half must carry the object's hue.
        // Hue is compared rather than colour because the lighting changes the brightness.
        int matching = CountPixels(picture, at - 4.0f, at + 4.0f, [&](vec4 p) { return SameHue(p, color); });
        EXPECT_GT(matching, 32) << "at " << at.x << "," << at.y;
    }
}

// An orthographic camera of size 5 shows 10 units of height, whatever the window's shape, so a
// 2-unit box covers a fifth of the height and as many pixels across.
TEST_F(WindowTest, OrthographicCameraKeepsSquaresSquare) {
    Engine::SceneObject* cameraObject = World().CreateObject("Camera");
    cameraObject->GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    // With both sky colours equal there is no gradient, so any background pixel can be compared
    // with the clear colour.
    camera->skyBottomColor = camera->clearColor;
    Engine::SceneObject* box = World().CreateObject("Box");
    box->GetTransform().SetLocalScale(glm::vec3(2.0f));
    box->AddComponent<Engine::MeshRenderer>()->color = {1.0f, 0.0f, 1.0f, 1.0f};  // unlit: no light
    Frames(1);
    Picture picture = Shoot();
    // 96 pixels. The box is centred in the window, so its right edge lies at x 366 and its top
    // edge at y 384.
    const float half = 960.0f / 10.0f;  // pixels per unit, times the box's half size of 1
    // Hides the component of the same name within this test. The offsets lie three pixels either
    // side of an edge: 93 pixels from the centre is inside, 99 is outside.
    struct Probe {
        glm::vec2 offset;
        bool inside;
    } probes[] = {
        {{0, 0}, true},
        {{half - 3, half - 3}, true},
        {{-(half - 3), half - 3}, true},
        {{half + 3, 0}, false},
        {{0, -(half + 3)}, false},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.offset.x << "," << p.offset.y);
        bool magenta = Distance(picture.At(glm::vec2(270.0f, 480.0f) + p.offset), {1, 0, 1, 1}) < 0.05f;
        EXPECT_EQ(magenta, p.inside);
    }
    EXPECT_LT(Distance(picture.At(5, 5), camera->clearColor), 0.02f) << "a flat clear colour";
}

TEST_F(WindowTest, DrawsWidgetsTextAndSprites) {
    LoadDemo();
    Frames(2);
    Picture picture = Shoot();
    const vec4 buttonGreen = World().Find("Canvas/Burst")->GetComponent<Engine::Image>()->color;
    auto isWhite = [](vec4 p) { return p.r > 0.9f && p.g > 0.9f && p.b > 0.9f; };
    auto isGreen = [&](vec4 p) { return Distance(p, buttonGreen) < 0.05f; };

    Engine::Rect button = PixelRect("Canvas/Burst");
    EXPECT_GT(CountPixels(picture, button.min, button.max, isWhite), 200) << "the label's glyphs";
    EXPECT_GT(CountPixels(picture, button.min, button.max, isGreen), 5000) << "the button behind them";
    // Read at the middle of the edge, two pixels down, where neither the corner rounding nor the
    // label interferes.
    EXPECT_TRUE(isGreen(picture.At(button.Center().x, button.min.y + 2))) << "the top edge is filled";
    // Two pixels in from both sides still falls outside the corner's curve, so a plain rectangle
    // would fail here.
    EXPECT_FALSE(isGreen(picture.At(button.min + 2.0f))) << "the corner is rounded off";

    Engine::Rect title = PixelRect("Canvas/Title");
    EXPECT_GT(CountPixels(picture, title.min, title.max, isWhite), 500);

    Engine::Rect coin = PixelRect("Canvas/Money/Coin");
    int gold = CountPixels(picture, coin.min, coin.max, [](vec4 p) { return p.r > 0.6f && p.g > 0.4f && p.b < 0.35f; });
    EXPECT_GT(gold, 800) << "the coin sprite";

    // The aligned labels land in their corners of the panel.
    Engine::Rect panel = PixelRect("Canvas/Panel/Aligned");
    vec2 size = panel.Size();
    // Takes its corners as fractions of the panel: (0.7, 0.7) to (1, 1) is the lower right part,
    // three tenths of each side.
    auto textIn = [&](vec2 from, vec2 to) {
        return CountPixels(picture, panel.min + from * size, panel.min + to * size, isWhite);
    };
    EXPECT_GT(textIn({0.0f, 0.0f}, {0.3f, 0.3f}), 20) << "top left";
    EXPECT_GT(textIn({0.7f, 0.7f}, {1.0f, 1.0f}), 20) << "bottom right";
    // This strip lies between two labels of the bottom row, so a label that ran too wide or was
    // placed wrongly would leave white in it.
    EXPECT_EQ(textIn({0.3f, 0.75f}, {0.4f, 1.0f}), 0) << "nothing between bottom left and bottom";
}

// A panel that pops in by scale (a bid window tweened from 0 to 1) takes its text with it.
TEST_F(WindowTest, TextScalesWithItsPanel) {
    struct Case {
        float scale;
        bool middle, outer;  // white glyphs at the centre; in the band only full-size text reaches
    } cases[] = {{1.0f, true, true}, {0.5f, true, false}, {0.0f, false, false}};
    Engine::SceneObject* canvas = World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* panel = World().CreateObject("Panel", canvas);
    panel->AddComponent<Engine::UiRect>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 200.0f});
    Engine::SceneObject* label = World().CreateObject("Label", panel);
    auto* labelRect = label->AddComponent<Engine::UiRect>();
    // Anchors at opposite corners with zero offsets stretch the label over the whole panel, so its
    // rectangle has no size of its own.
    labelRect->anchorMin = {0.0f, 0.0f};
    labelRect->anchorMax = {1.0f, 1.0f};
    labelRect->offsetMin = labelRect->offsetMax = {0.0f, 0.0f};
    auto* text = label->AddComponent<Engine::Text>();
    text->text = "HHHHHHHH";  // about 600 reference pixels wide at this size
    text->fontSize = 100.0f;
    text->color = {1, 1, 1, 1};
    // Keeps the string on one line, which the pixel ranges below depend on.
    text->wrap = false;
    auto isWhite = [](vec4 p) { return p.r > 0.9f && p.g > 0.9f && p.b > 0.9f; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        panel->GetTransform().SetLocalScale(glm::vec3(c.scale, c.scale, 1.0f));
        Frames(1);
        Picture picture = Shoot();
        // In pixels the panel spans x 70..470 and y 430..530 at scale 1; the text x 120..420.
        EXPECT_EQ(CountPixels(picture, {250, 400}, {290, 560}, isWhite) > 0, c.middle);
        // At half scale the text shrinks from x 120..420 to about x 195..345, which clears both
        // bands, 100 to 180 and 360 to 440, but still crosses the middle strip. Text that kept its
        // full size would reach into both bands.
        int outer = CountPixels(picture, {100, 400}, {180, 560}, isWhite) +
                    CountPixels(picture, {360, 400}, {440, 560}, isWhite);
        EXPECT_EQ(outer > 0, c.outer);
    }
}

// More text sizes in one frame than the font keeps atlases for: the ones drawn first must not
// lose their glyphs to the later ones.
TEST_F(WindowTest, ManyTextSizesInOneFrameKeepEveryLabelIntact) {
    Engine::SceneObject* canvas = World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    std::vector<Engine::SceneObject*> labels;
    // The sizes run from 40 to 92 in steps of 4, so each label needs its own. Centres 130 units
    // apart with rectangles 120 high keep the labels from overlapping.
    for (int i = 0; i < 14; ++i) {
        Engine::SceneObject* label = World().CreateObject("Label", canvas);
        label->AddComponent<Engine::UiRect>()->Place({0.5f, 0.0f}, {0.0f, 80.0f + 130.0f * i}, {1000.0f, 120.0f});
        auto* text = label->AddComponent<Engine::Text>();
        text->text = "Garage 42";
        text->fontSize = 40.0f + 4.0f * i;  // the first is the smallest, the first one evicted
        text->color = {1, 1, 1, 1};
        // Only the first label is shown at the start, so that its pixels can be counted before the
        // other sizes are in use.
        label->SetActive(i == 0);
        labels.push_back(label);
    }
    auto isWhite = [](vec4 p) { return p.r > 0.9f && p.g > 0.9f && p.b > 0.9f; };
    Engine::Rect first = labels[0]->GetComponent<Engine::UiRect>()->ScreenRect();
    const float scale = World().GetScreen().CanvasScale();
    Frames(1);
    const int alone = CountPixels(Shoot(), first.min * scale, first.max * scale, isWhite);
    // Without this, a label that never drew would pass the final comparison as zero against zero.
    ASSERT_GT(alone, 50);
    for (Engine::SceneObject* label : labels) label->SetActive(true);
    Frames(1);
    // The count must match exactly. The label is drawn at the same place and size, and no other
    // label touches its rectangle, so a missing glyph is the kind of thing that changes it.
    EXPECT_EQ(CountPixels(Shoot(), first.min * scale, first.max * scale, isWhite), alone);
}

TEST_F(WindowTest, FillMethodsCutTheImage) {
    // The second radial case fills 0.6 of the circle, 216 degrees. Seen from the centre, (0.45,
    // 0.75) lies at about 191 degrees clockwise from twelve and is filled; (0.25, 0.45) lies at
    // about 281 and is empty. The vertical case fills from the bottom up.
    struct Case {
        Engine::EFill fill;
        float amount;
        vec2 filled, empty;  // probes as fractions of the rectangle
    } cases[] = {
        {Engine::EFill::Horizontal, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {Engine::EFill::Vertical, 0.5f, {0.5f, 0.75f}, {0.5f, 0.25f}},
        {Engine::EFill::Radial, 0.25f, {0.75f, 0.25f}, {0.25f, 0.25f}},  // clockwise from twelve
        {Engine::EFill::Radial, 0.6f, {0.45f, 0.75f}, {0.25f, 0.45f}},
        {Engine::EFill::None, 0.0f, {0.9f, 0.9f}, {-1.0f, -1.0f}},  // no fill method: always whole
    };
    Engine::SceneObject* canvas = World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    std::vector<Engine::Image*> images;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Engine::Image* image = RedBox(canvas, i, "Fill");
        image->fillMethod = cases[i].fill;
        image->fillAmount = cases[i].amount;
        images.push_back(image);
    }
    Frames(1);
    Picture picture = Shoot();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "fill " << int(cases[i].fill) << " amount " << cases[i].amount);
        const Engine::SceneObject& box = images[i]->Owner();
        EXPECT_LT(Distance(ColourIn(picture, box, cases[i].filled), {1, 0, 0, 1}), 0.05f);
        // A negative x marks a case without an empty part, so there is nothing further to probe.
        if (cases[i].empty.x >= 0.0f) {
            EXPECT_GT(Distance(ColourIn(picture, box, cases[i].empty), {1, 0, 0, 1}), 0.3f);
        }
    }
}

// A widget turned about the axis out of the screen draws turned about its centre, counter-
// clockwise for a positive angle: a half-filled box shows its filled half where the turn takes it.
TEST_F(WindowTest, TurnedWidgetsDrawTurnedAboutTheirCentre) {
    // The boxes are square, so a quarter turn covers the same pixels and the probes stay inside.
    // Only the place of the filled half changes.
    struct Case {
        float degrees;
        vec2 filled, empty;  // probes as fractions of the upright rectangle, y down
    } cases[] = {
        {0.0f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {180.0f, {0.75f, 0.5f}, {0.25f, 0.5f}},
        {90.0f, {0.5f, 0.75f}, {0.5f, 0.25f}},  // the left half turns down
        {-90.0f, {0.5f, 0.25f}, {0.5f, 0.75f}},
    };
    Engine::SceneObject* canvas = World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    std::vector<Engine::Image*> images;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Engine::Image* image = RedBox(canvas, i, "Turned");
        image->Owner().GetTransform().SetLocalEulerAngles({0.0f, 0.0f, cases[i].degrees});
        // The fill is cut in the widget's own frame, left half first, and the turn then moves it.
        // Were it cut after the turn, every angle would show the left half.
        image->fillMethod = Engine::EFill::Horizontal;
        image->fillAmount = 0.5f;
        images.push_back(image);
    }
    Frames(1);
    Picture picture = Shoot();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "turned by " << cases[i].degrees);
        const Engine::SceneObject& box = images[i]->Owner();
        EXPECT_LT(Distance(ColourIn(picture, box, cases[i].filled), {1, 0, 0, 1}), 0.05f);
        EXPECT_GT(Distance(ColourIn(picture, box, cases[i].empty), {1, 0, 0, 1}), 0.3f);
    }
}

TEST_F(WindowTest, AClickOnAButtonFiresItsListenersOnce) {
    LoadDemo();
    Frames(1);
    auto* button = World().Find("Canvas/Burst")->GetComponent<Engine::Button>();
    auto* probe = World().CreateObject("Probe")->AddComponent<Probe>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });

    Click(PixelRect("Canvas/Burst").Center());
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->pointerDowns, 0) << "a press on a button is not the scene's";
    // Two more frames without events show that the click is not delivered again.
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, AHeldButtonShowsItsPressedTint) {
    LoadDemo();
    Frames(1);
    auto* button = World().Find("Canvas/Burst")->GetComponent<Engine::Button>();
    const vec4 green = World().Find("Canvas/Burst")->GetComponent<Engine::Image>()->color;
    Engine::Rect rect = PixelRect("Canvas/Burst");
    // Only the press is sent, so the button is still held when the frame is drawn and the picture
    // taken.
    PushMouse(SDL_MOUSEBUTTONDOWN, rect.Center());
    Frames(1);
    ASSERT_TRUE(button->IsPressed());
    vec4 seen = Shoot().At(rect.Center().x, rect.min.y + 3);
    // The tint multiplies the image's colour channel by channel, so the expected colour is
    // computed the same way.
    EXPECT_LT(Distance(seen, green * button->pressedColor), 0.02f);
    PushMouse(SDL_MOUSEBUTTONUP, rect.Center());
    Frames(1);
    EXPECT_LT(Distance(Shoot().At(rect.Center().x, rect.min.y + 3), green), 0.02f);
}

TEST_F(WindowTest, CanvasesDrawBySortOrderThenSceneOrder) {
    auto addCanvas = [&](const char* name, int sortOrder, vec4 color) {
        Engine::SceneObject* object = World().CreateObject(name);
        object->AddComponent<Engine::Canvas>()->sortOrder = sortOrder;
        Engine::SceneObject* cover = World().CreateObject("Cover", object);
        cover->AddComponent<Engine::UiRect>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 400.0f});
        cover->AddComponent<Engine::Image>()->color = color;
    };
    // Front is created first but has the highest order, so drawing by scene order alone would hide
    // its red. The other two tie at 0, and all three covers fill the same square around the
    // window's centre.
    addCanvas("Front", 1, {1, 0, 0, 1});
    addCanvas("Back", 0, {0, 0, 1, 1});
    addCanvas("Also back", 0, {0, 1, 0, 1});
    Frames(1);
    EXPECT_LT(Distance(Shoot().At(270, 480), {1, 0, 0, 1}), 0.02f);
    World().Find("Front")->SetActive(false);
    Frames(1);
    EXPECT_LT(Distance(Shoot().At(270, 480), {0, 1, 0, 1}), 0.02f) << "equal orders keep scene order";
    // A disabled canvas nested in a drawn one hides its widgets, as it keeps taps from them.
    Engine::SceneObject* nested = World().CreateObject("Nested", World().Find("Also back"));
    // Its cover would put yellow on top of the green if the disabled canvas were ignored, so the
    // probe below must still find green.
    nested->AddComponent<Engine::Canvas>()->SetEnabled(false);
    Engine::SceneObject* cover = World().CreateObject("Cover", nested);
    cover->AddComponent<Engine::UiRect>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 400.0f});
    cover->AddComponent<Engine::Image>()->color = {1, 1, 0, 1};
    Frames(1);
    EXPECT_LT(Distance(Shoot().At(270, 480), {0, 1, 0, 1}), 0.02f);
}

TEST_F(WindowTest, AClickOutsideButtonsReachesTheSceneAndItsColliders) {
    LoadDemo();
    Frames(1);
    auto* probe = World().CreateObject("Probe")->AddComponent<Probe>();
    int clicks = 0;
    World().Find("Canvas/Burst")->GetComponent<Engine::Button>()->AddListener([&] { ++clicks; });

    // The demo's crate is visible in the scene at this pixel. The press therefore passes the
    // widgets, reaches the probe, and the probe's ray finds the crate's collider.
    Click(PixelOf("Crate"));
    Frames(1);
    EXPECT_EQ(probe->pointerDowns, 1);
    EXPECT_EQ(probe->hitName, "Crate");
    EXPECT_EQ(clicks, 0);
}

// Switching away while the mouse is held: the release happens elsewhere and never arrives.
TEST_F(WindowTest, APressHeldWhenFocusIsLostEndsWithoutAClick) {
    LoadDemo();
    Frames(1);
    auto* probe = World().CreateObject("Probe")->AddComponent<Probe>();
    int clicks = 0;
    World().Find("Canvas/Burst")->GetComponent<Engine::Button>()->AddListener([&] { ++clicks; });
    // A press without a release. It lands on the button, so it adds nothing to the probe's count,
    // and the single press expected below can only be the later tap.
    PushMouse(SDL_MOUSEBUTTONDOWN, PixelRect("Canvas/Burst").Center());
    Frames(1);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&lost);
    Frames(1);
    // Were the old press still held, this one might not count as new, and its release might be
    // taken for the end of the first.
    Click(PixelOf("Crate"));
    Frames(1);
    EXPECT_EQ(probe->pointerDowns, 1) << "the first tap back in the window counts";
    EXPECT_EQ(probe->hitName, "Crate");
    // Neither the loss of focus nor the release over the crate may complete the click begun on the
    // button.
    EXPECT_EQ(clicks, 0);
}

TEST_F(WindowTest, WindowEventsBecomeApplicationNotifications) {
    LoadDemo();
    auto* probe = World().CreateObject("Probe")->AddComponent<Probe>();
    // A frame runs after the probe is added and before the events are queued.
    Frames(1);
    auto pushWindowEvent = [](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    };
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);  // restoring a window that was not minimised
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);  // back from the task bar as it was: maximised
    pushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    auto pushAppEvent = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    };
    // A phone going to the background and back says so twice each way.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushAppEvent(SDL_APP_DIDENTERBACKGROUND);
    pushAppEvent(SDL_APP_WILLENTERFOREGROUND);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);  // closing the last window: a close, then a quit
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Pumping alone must deliver the notifications, as no frame follows. The 14 queued events
    // yield nine: a repeated restore or maximise adds nothing, each way of the phone's double
    // message counts once, and the close together with the quit gives a single "quit".
    window_->PumpEvents(World());
    EXPECT_EQ(probe->events, (std::vector<std::string>{"focus 0", "pause 1", "pause 0", "pause 1", "pause 0",
                                                       "pause 1", "pause 0", "focus 1", "quit"}));
    EXPECT_TRUE(World().QuitRequested());
}

TEST_F(WindowTest, EscapeQuitsOnceAndOtherKeysDoNot) {
    auto* probe = World().CreateObject("Probe")->AddComponent<Probe>();
    Frames(1);
    auto pushKey = [](SDL_Keycode key, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    };
    pushKey(SDLK_SPACE, 0);
    // Pumped on its own, so that the check after it speaks for the space key alone.
    window_->PumpEvents(World());
    EXPECT_FALSE(World().QuitRequested());

    pushKey(SDLK_ESCAPE, 0);
    pushKey(SDLK_ESCAPE, 1);  // the key held down
    window_->PumpEvents(World());
    EXPECT_TRUE(World().QuitRequested());
    // Two Escape events lead to one notification, and the space key has left no trace in the list.
    EXPECT_EQ(probe->events, std::vector<std::string>{"quit"});
}

// Multisampling is drawn off screen and resolved, in the window and in a screenshot alike: a
// screenshot read from an unresolved target comes out black or fails, and one drawn without the
// samples would show stair-stepped edges the player does not see. More samples than the driver
// offers give as many as it does, not a target that draws nothing.
TEST_F(WindowTest, MultisampledScenesKeepTheirPictureAndSmoothTheirEdges) {
    auto shoot = [&](int samples, int& drawnSamples) {
        // Closes the old window before the next opens. The world is kept, so all three pictures
        // show the same scene and each new window has to load what it draws for itself.
        window_.reset();
        Render::WindowOptions options;
        options.samples = samples;
        window_ = OpenWindow(options);
        EXPECT_TRUE(window_->Ok()) << window_->Error();
        Frames(3);
        // The stats report the samples the frame was really drawn with, which may be fewer than
        // were asked for.
        drawnSamples = window_->LastFrameStats().samples;
        return Shoot();
    };
    LoadDemo();
    // Starts at -1, which cannot be mistaken for a reported count such as the 0 expected of the
    // plain window.
    int plainSamples = -1, fourSamples = -1, manySamples = -1;
    const Picture plain = shoot(0, plainSamples);
    const Picture smooth = shoot(4, fourSamples);
    // Asks for more than the driver is expected to offer. The count used must then lie from 4 to
    // 63, and the sky check at the end shows that this picture was drawn too.
    const Picture many = shoot(64, manySamples);
    EXPECT_EQ(plainSamples, 0);
    EXPECT_EQ(fourSamples, 4) << "every GL 3.3 and ES 3.0 driver offers four";
    EXPECT_GE(manySamples, 4);
    EXPECT_LT(manySamples, 64);
    ASSERT_EQ(smooth.width, plain.width);
    ASSERT_EQ(smooth.height, plain.height);

    // Edges are where a pixel is unlike its neighbour on the right; the smoothed picture has
    // more of them, each a smaller step, and is otherwise the same picture.
    int differing = 0, plainSteps = 0, smoothSteps = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x + 1 < plain.width; ++x) {
            if (Distance(plain.At(x, y), smooth.At(x, y)) > 0.25f) ++differing;
            // Steps below 0.02 are flat areas and those of 0.2 or more are hard edges. A jump of
            // 0.6 counts for nothing in one step, but blended into four steps of 0.15 it counts
            // four times.
            const float a = Distance(plain.At(x, y), plain.At(x + 1, y));
            const float b = Distance(smooth.At(x, y), smooth.At(x + 1, y));
            if (a > 0.02f && a < 0.2f) ++plainSteps;
            if (b > 0.02f && b < 0.2f) ++smoothSteps;
        }
    // One pixel in a hundred may differ strongly: at 540 by 960 that is fewer than 5184, which
    // leaves room for the edges themselves.
    EXPECT_LT(differing, plain.width * plain.height / 100) << "the same scene, not black or garbled";
    EXPECT_GT(smoothSteps, plainSteps) << "edges blend over several small steps";
    for (const Picture* picture : {&smooth, &many})
        EXPECT_LT(Distance(picture->At(3, 3), Engine::Camera::Main()->clearColor), 0.05f);
}

TEST_F(WindowTest, ScreenshotFailsSoftly) {
    Engine::Log::LogCapture log;
    // SetUp opens the window but draws no frame, so there is no picture to save yet.
    EXPECT_FALSE(window_->Screenshot((world_->Assets().Path() / "early.png").string())) << "nothing drawn yet";
    Frames(1);
    // Now there is a picture, but the target's parent folders do not exist, so the writing has to
    // fail. Each refusal logs one error, which makes the two counted below.
    EXPECT_FALSE(window_->Screenshot((world_->Assets().Path() / "missing" / "dir" / "x.png").string()));
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.Contains("x.png"));
}

TEST_F(WindowTest, MissingSpritesAndFontsAreReportedNotFatal) {
    Engine::Log::LogCapture log;
    // The font path is a window option, so a new window is needed. The log capture is already in
    // place and catches what the window reports from its construction on.
    window_.reset();
    Render::WindowOptions options;
    options.fontPath = (world_->Assets().Path() / "NoSuchFont.ttf").string();
    window_ = OpenWindow(options);
    // A font that cannot be found must still leave a usable window.
    ASSERT_TRUE(window_->Ok());
    Engine::SceneObject* canvas = World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* icon = World().CreateObject("Icon", canvas);
    icon->AddComponent<Engine::UiRect>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f});
    icon->AddComponent<Engine::Image>()->sprite = "Sprites/none.png";
    icon->AddComponent<Engine::Text>()->text = "$5";
    // Several frames, so that a message repeated with every drawing would push the counts above
    // one.
    Frames(3);
    EXPECT_EQ(log.Count("NoSuchFont.ttf"), 1);
    EXPECT_EQ(log.Count("Sprites/none.png"), 1) << "reported once, not every frame";
    Picture picture = Shoot();
    EXPECT_LT(Distance(picture.At(270, 480), {1, 1, 1, 1}), 0.05f) << "a missing sprite leaves the tinted box";
}

}  // namespace

namespace {

TEST_F(WindowTest, MaterialSlotsGiveTheMeshItsColourAndShading) {
    Engine::SceneObject* cameraObject = World().CreateObject("Camera");
    cameraObject->GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    camera->skyBottomColor = camera->clearColor;
    // Needed for the lit case: the test expects the light to move that colour away from the plain
    // slot colour, while the unlit boxes must ignore it.
    World().CreateObject("Sun")->AddComponent<Engine::Light>();
    auto material = [](vec4 color, bool unlit, bool transparent) {
        auto m = std::make_shared<Engine::Material>();
        m->color = color;
        m->unlit = unlit;
        m->transparent = transparent;
        return m;
    };
    // At 96 pixels a unit the window shows 5.6 units across, from about -2.8 to 2.8. Boxes 1.6
    // wide centred at 1.4 either side span 0.6 to 2.2, so all four fit without touching.
    struct Case {
        const char* name;
        glm::vec2 at;  // world x, y; the boxes face the camera
        std::shared_ptr<Engine::Material> slot;
    } cases[] = {
        {"unlit", {-1.4f, 2.0f}, material({0.8f, 0.2f, 0.2f, 1.0f}, true, false)},
        {"lit", {1.4f, 2.0f}, material({0.2f, 0.3f, 0.9f, 1.0f}, false, false)},
        {"transparent", {-1.4f, -2.0f}, material({1.0f, 1.0f, 1.0f, 0.5f}, true, true)},
        {"opaque despite its alpha",
         {1.4f, -2.0f},
         material({0.9f, 0.8f, 0.1f, 0.5f}, true, false)},
    };
    for (const Case& c : cases) {
        Engine::SceneObject* box = World().CreateObject(c.name);
        box->GetTransform().SetLocalPosition({c.at.x, c.at.y, 0.0f});
        box->GetTransform().SetLocalScale(glm::vec3(1.6f));
        auto* renderer = box->AddComponent<Engine::MeshRenderer>();
        renderer->color = {0.0f, 1.0f, 0.0f, 1.0f};  // never shown: the slot wins
        renderer->materials = {c.slot};
    }
    Frames(1);
    Picture picture = Shoot();
    auto pixel = [&](glm::vec2 at) {
        // World y points up and picture y down, hence the minus sign. The box at (-1.4, 2) is read
        // near pixel (135, 288).
        return picture.At(vec2(270.0f + at.x * 96.0f, 480.0f - at.y * 96.0f));
    };
    const vec4 clear = camera->clearColor;
    EXPECT_LT(Distance(pixel(cases[0].at), cases[0].slot->color), 0.02f)
        << "unlit: the colour as it is";
    const vec4 lit = pixel(cases[1].at);
    EXPECT_TRUE(lit.b > lit.r && lit.b > lit.g) << "lit: the slot's blue, not the renderer's green";
    EXPECT_GT(Distance(lit, cases[1].slot->color), 0.05f) << "and shaded by the light";
    // White at alpha 0.5 over the background gives the mean of white and the clear colour.
    EXPECT_LT(Distance(pixel(cases[2].at), (vec4(1.0f) + clear) * 0.5f), 0.03f)
        << "half see-through";
    // This slot's alpha is also 0.5, but it is not marked transparent, so its colour must come
    // through unmixed.
    EXPECT_LT(Distance(pixel(cases[3].at), cases[3].slot->color), 0.02f);
}

TEST_F(WindowTest, WidgetsDrawWhereTheyTakeTaps) {
    Engine::SceneObject* canvas = World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    auto addPanel = [&](const char* name, vec4 color) {
        Engine::SceneObject* panel = World().CreateObject(name, canvas);
        panel->AddComponent<Engine::UiRect>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 300.0f});
        panel->AddComponent<Engine::Image>()->color = color;
        return panel;
    };
    Engine::SceneObject* red = addPanel("Red", {1, 0, 0, 1});
    // Covers exactly the same square as the red panel, so only the sibling order decides which of
    // them shows.
    addPanel("Blue", {0, 0, 1, 1});
    int clicks = 0;
    red->AddComponent<Engine::Button>()->AddListener([&] { ++clicks; });
    const vec2 centre(270.0f, 480.0f);  // pixels; the canvas is drawn at half scale
    Frames(1);
    EXPECT_LT(Distance(Shoot().At(centre), {0, 0, 1, 1}), 0.02f) << "the later sibling on top";

    red->SetAsLastSibling();
    Frames(1);
    EXPECT_LT(Distance(Shoot().At(centre), {1, 0, 0, 1}), 0.02f);

    // 500 reference units are 250 pixels at half scale. The panel reaches only 75 pixels from its
    // centre, so after the move it no longer covers the window's centre.
    red->GetTransform().SetLocalPosition({0.0f, 500.0f, 0.0f});  // reference pixels, downwards
    Frames(1);
    Picture picture = Shoot();
    EXPECT_LT(Distance(picture.At(centre), {0, 0, 1, 1}), 0.02f);
    const vec2 moved = centre + vec2(0.0f, 250.0f);
    EXPECT_LT(Distance(picture.At(moved), {1, 0, 0, 1}), 0.02f);
    // Taps must follow the drawing: the red button has left this spot, so a click here may not
    // fire it, while a click where it is now drawn must.
    Click(centre);
    Frames(1);
    EXPECT_EQ(clicks, 0);
    Click(moved);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

// A greyed-out look of its own is shown as it is; a button's own picture is greyed out.
TEST_F(WindowTest, ADisabledButtonShowsItsDisabledPictureUntinted) {
    Engine::SceneObject* canvas = World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    auto addImage = [&](vec2 center, const char* sprite) {
        Engine::SceneObject* o = World().CreateObject("Picture", canvas);
        o->AddComponent<Engine::UiRect>()->Place({0.0f, 0.0f}, center, {300.0f, 300.0f});
        o->AddComponent<Engine::Image>()->sprite = sprite;
        return o;
    };
    // The left column holds plain images as references. Each button stands in the right column in
    // the same row, at the same size, so equal fractions of both pictures can be compared pixel
    // for pixel.
    addImage({300, 600}, "Sprites/coin.png");
    addImage({300, 1300}, "Sprites/crate.png");
    auto* locked = addImage({780, 600}, "Sprites/crate.png")->AddComponent<Engine::Button>();
    // The image itself holds the crate, so finding the coin's untouched colour shows both that the
    // set picture is used and that no disabled tint lies over it.
    locked->SetPicture("Sprites/coin.png");
    locked->interactable = false;
    addImage({780, 1300}, "Sprites/crate.png")->AddComponent<Engine::Button>()->interactable =
        false;
    Frames(1);
    Picture picture = Shoot();
    // Takes reference units, as the placements above do, and halves them into pixels.
    auto at = [&](float x, float y) { return picture.At(vec2(x, y) * 0.5f); };
    EXPECT_LT(Distance(at(780, 600), at(300, 600)), 0.02f);
    // This button has no picture set, so its own crate must differ clearly from the plain one
    // beside it.
    EXPECT_GT(Distance(at(780, 1300), at(300, 1300)), 0.1f);
}

}  // namespace

namespace {

// Untextured widgets never sample, so any number of them, between texts in one font, share one
// draw; a sprite starts another.
TEST_F(WindowTest, WidgetsThatShareATextureDrawTogether) {
    Engine::SceneObject* canvas = World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    auto add = [&](float y, const char* sprite, const char* text) {
        Engine::SceneObject* o = World().CreateObject("Widget", canvas);
        o->AddComponent<Engine::UiRect>()->Place({0.0f, 0.0f}, {540.0f, y}, {400.0f, 100.0f});
        Engine::Image* image = o->AddComponent<Engine::Image>();
        image->sprite = sprite;
        image->cornerRadius = 20.0f;
        // An empty string adds no text component, so the sprite widget added later is an image
        // alone.
        if (*text) o->AddComponent<Engine::Text>()->text = text;
    };
    // Boxes and texts alternate down the canvas, eight of each. Rounded corners are set on every
    // box, so they may not break the batch either.
    for (int i = 0; i < 8; ++i) add(150.0f + 150.0f * i, "", "Bid");
    Frames(1);
    EXPECT_EQ(window_->LastFrameStats().uiBatches, 1);
    EXPECT_EQ(window_->LastFrameStats().drawCalls, 1) << "no camera: nothing else is drawn";
    // The sprite needs its own texture, which ends the shared batch and starts the second.
    add(1500.0f, "Sprites/coin.png", "");
    Frames(1);
    EXPECT_EQ(window_->LastFrameStats().uiBatches, 2);
}

}  // namespace
