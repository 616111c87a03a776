// The shipped round on screens of every common shape: what a player sees at each screen of it.
// Nothing may leave the screen, and no card, button or hint may lie over a shown item.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "app/Types.h"
#include "engine/Camera.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "framework/RoundView.h"
#include "game/Garage.h"
#include "game/GarageItem.h"
#include "support/TestWorld.h"

namespace {

using Tamrin::EGamestate;

struct Shape {
    const char* name;
    int width, height;
};

// Tablet, the reference phone, a tall phone, a desktop window.
constexpr Shape kShapes[] = {{"3:4", 1536, 2048}, {"9:16", 1080, 1920}, {"9:21", 1080, 2520}, {"16:9", 1280, 720}};

// Widgets that follow the scene on purpose: the offer's tag and a sale's value rise over items.
bool SitsOnTheScene(const Engine::SceneObject& object) {
    const std::string path = object.Path();
    return path.find("/Offer Tag") != std::string::npos || path.find("/Gain") != std::string::npos;
}

bool Draws(const Engine::SceneObject& object) {
    if (const auto* image = object.GetComponent<Engine::Image>(); image && image->color.a > 0.01f) return true;
    const auto* text = object.GetComponent<Engine::Text>();
    return text && !text->text.empty();
}

void Widgets(Engine::SceneObject& object, std::vector<Engine::SceneObject*>& out) {
    if (!object.ActiveInHierarchy() || SitsOnTheScene(object)) return;
    if (object.GetComponent<Engine::UiRect>() && Draws(object)) out.push_back(&object);
    for (size_t i = 0; i < object.ChildCount(); ++i) Widgets(*object.Child(i), out);
}

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Show(const Engine::Rect& r) {
    return fmt::format("({:.0f},{:.0f})-({:.0f},{:.0f})", r.min.x, r.min.y, r.max.x, r.max.y);
}

// Every mesh of an item, its world box's corners through the main camera, as a finger sees it.
void AddProjected(const Engine::SceneObject& object, Engine::Rect& box, bool& any) {
    if (!object.ActiveInHierarchy()) return;
    if (const auto* mesh = object.GetComponent<Engine::MeshRenderer>()) {
        const Engine::Bounds b = mesh->WorldBounds();
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner = b.center + glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1) * b.extents;
            const glm::vec2 p = Engine::Camera::Main()->WorldToScreenPoint(corner);
            box.min = any ? glm::min(box.min, p) : p;
            box.max = any ? glm::max(box.max, p) : p;
            any = true;
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) AddProjected(*object.Child(i), box, any);
}

class Round {
public:
    explicit Round(const Shape& shape) {
        Engine::Log::SetConsole(false);
        App::RegisterAllTypes();
        Engine::HeadlessSetup setup;
        setup.assetsRoot = GA_SOURCE_ASSETS;
        setup.buildScenes = {"Scenes/Game.json"};
        setup.dataDir = dir_.Path() / "data";
        setup.seed = 5;
        driver_ = std::make_unique<Engine::HeadlessWorld>(setup);
        World().GetScreen().SetSize(shape.width, shape.height);
        World().LoadSceneNow(0);
    }
    Engine::World& World() { return driver_->World(); }
    Engine::HeadlessWorld& Driver() { return *driver_; }
    bool Until(EGamestate state) {
        return driver_->RunUntil([state] { return Tamrin::RoundView::State() == state; }, 60 * 10);
    }

    // What the player sees now: each widget on the screen, each shown item on it and under no widget.
    void ExpectClearView(const char* screen) {
        SCOPED_TRACE(screen);
        const glm::vec2 canvas = World().GetScreen().CanvasSize();
        const Engine::Rect whole{glm::vec2(-0.5f), canvas + 0.5f};
        std::vector<Engine::SceneObject*> widgets;
        Widgets(*World().Find("Canvas"), widgets);
        for (Engine::SceneObject* widget : widgets) {
            const Engine::Rect r = Engine::WidgetRect(*widget);
            EXPECT_TRUE(whole.Contains(r.min) && whole.Contains(r.max)) << widget->Path() << " at " << Show(r);
        }
        const Garage* garage = World().FindFirst<Garage>();
        ASSERT_NE(garage, nullptr);
        int shown = 0;
        for (const auto& ref : garage->garageItems()) {
            const GarageItem* item = ref.Get();
            if (!item || !item->Owner().ActiveInHierarchy()) continue;
            ++shown;
            Engine::Rect box;
            bool any = false;
            AddProjected(item->Owner(), box, any);
            ASSERT_TRUE(any) << item->Owner().Path();
            EXPECT_TRUE(whole.Contains(box.min) && whole.Contains(box.max)) << item->Owner().Path() << " at " << Show(box);
            for (Engine::SceneObject* widget : widgets) {
                const Engine::Rect r = Engine::WidgetRect(*widget);
                if (r.Size().y >= canvas.y * 0.5f) continue;  // a screen's backdrop
                EXPECT_FALSE(Overlap(box, r)) << item->Owner().Path() << " at " << Show(box) << " under "
                                              << widget->Path() << " at " << Show(r);
            }
        }
        EXPECT_GT(shown, 0);
    }

private:
    Testing::TempDir dir_;
    std::unique_ptr<Engine::HeadlessWorld> driver_;
};

TEST(ScreenShapes, EveryScreenOfTheRoundShowsTheItemsClearOfTheUi) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Round round(shape);
        ASSERT_TRUE(round.Until(EGamestate::GarageSelecting));
        round.Driver().Seconds(2.5);  // the door is up
        round.ExpectClearView("choice");

        ASSERT_TRUE(round.Driver().Press("Canvas/Garage Choice/Content/Bid"));
        round.Driver().Seconds(2.2);  // a bot has raised
        round.ExpectClearView("auction");

        ASSERT_TRUE(round.Driver().Press("Canvas/Auction/Content/Raise"));
        ASSERT_TRUE(round.Until(EGamestate::GarageBuyResult));
        round.Driver().Seconds(0.9);  // the zoom has nearly arrived
        round.ExpectClearView("purchase");

        ASSERT_TRUE(round.Until(EGamestate::ItemSelecting));
        round.Driver().Seconds(0.5);
        round.ExpectClearView("selling");

        for (int sale = 0; sale < 3 && Tamrin::RoundView::State() == EGamestate::ItemSelecting; ++sale) {
            const Garage* garage = round.World().FindFirst<Garage>();
            for (const auto& item : garage->garageItems())
                if (item && item->Owner().ActiveInHierarchy()) {
                    ASSERT_TRUE(round.Driver().TapAt(&item->Owner()));
                    break;
                }
            round.Driver().Seconds(0.3);
        }
        ASSERT_TRUE(round.Until(EGamestate::Result));
        round.Driver().Seconds(1.0);
        round.ExpectClearView("result");
    }
}

// The camera's pose and framing at the garage choice, which every round starts from.
struct View {
    glm::vec3 position, forward;
    glm::vec4 frame;
};

View ChoiceView(Round& round) {
    EXPECT_TRUE(round.Until(EGamestate::GarageSelecting));
    round.Driver().Seconds(2.5);
    const Engine::Camera* camera = Engine::Camera::Main();
    return {camera->GetTransform().Position(), camera->GetTransform().Forward(), camera->frame};
}

TEST(ScreenShapes, TheNextRoundIsFramedAsTheFirst) {
    Round round(kShapes[1]);
    const View first = ChoiceView(round);
    const int loads = round.World().SceneLoadCount();
    ASSERT_TRUE(round.Driver().Press("Canvas/Garage Choice/Content/Pass"));
    ASSERT_TRUE(round.Driver().RunUntil([&] { return round.World().SceneLoadCount() > loads; }, 600));
    const View second = ChoiceView(round);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(second.position[i], first.position[i], 1e-3f) << i;
        EXPECT_NEAR(second.forward[i], first.forward[i], 1e-3f) << i;
    }
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(second.frame[i], first.frame[i], 1e-3f) << i;
}

// A lens change with nothing moving (a zoom written straight to the camera) still has the
// picture fitted again within a few frames, the items kept clear of the cards.
TEST(ScreenShapes, ALensChangeAloneIsFramedAgain) {
    Round round(kShapes[2]);
    const View before = ChoiceView(round);
    Engine::Camera* camera = Engine::Camera::Main();
    camera->fieldOfView *= 0.8f;  // the items grow: the picture must shrink to keep them clear
    round.Driver().Seconds(2.5);
    EXPECT_LT(camera->frame.z, before.frame.z - 1e-3f);
    round.ExpectClearView("a narrower lens");
}

}  // namespace
