/*
 * Builds a world on a manual clock and moves it by hand. The constructor applies the set-up in a
 * fixed order, and afterwards time passes only through frames, which move the clock before the
 * world runs. Taps enter through the world's input at a point that ScreenPointOf can supply, while
 * a press goes straight to the button.
 */
#include "engine/Headless.h"

#include <glm/geometric.hpp>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

namespace Engine {

EScreenPoint ScreenPointOf(const SceneObject* object, glm::vec2& point) {
    if (!object || !object->ActiveInHierarchy()) return EScreenPoint::Missing;
    if (object->GetComponent<UiRect>()) {
        point = WidgetRect(*object).Center();
        return EScreenPoint::Shown;
    }
    const Camera* camera = Camera::Main();
    if (!camera) return EScreenPoint::NoCamera;
    glm::vec3 target = object->GetTransform().Position();
    if (const auto* mesh = object->GetComponent<MeshRenderer>()) target = mesh->WorldBounds().center;
    // Behind the eye the projection mirrors the point onto the screen.
    const Transform& eye = camera->GetTransform();
    // Written as "not greater" so that a NaN distance counts as behind, like a target level with
    // the eye.
    if (!(glm::dot(target - eye.Position(), eye.Forward()) > 0.0f)) return EScreenPoint::BehindCamera;
    point = camera->WorldToScreenPoint(target);
    return EScreenPoint::Shown;
}

HeadlessWorld::HeadlessWorld(const HeadlessSetup& setup)
    : clock_(setup.clock ? setup.clock : std::make_shared<ManualClock>()), step_(setup.frameStep) {
    // Seeded before the world is built, so random numbers drawn during its construction already
    // follow the seed.
    if (setup.seed) Random::Seed(*setup.seed);
    WorldOptions options;
    options.assetsRoot = setup.assetsRoot;
    options.clock = clock_;
    world_ = std::make_unique<Engine::World>(options);
    if (setup.fixedStep) world_->GetTime().SetFixedDeltaTime(*setup.fixedStep);
    if (!setup.buildScenes.empty()) world_->SetBuildScenes(setup.buildScenes);
    if (!setup.dataDir.empty()) {
        auto prefs = std::make_unique<PreferenceStore>(PrefsFileIn(setup.dataDir));
        // A closed store still stands in for the default one: a run never falls back to the
        // player's real save.
        if (!prefs->Ok()) storeError_ = prefs->Error();
        world_->SetPrefs(std::move(prefs));
    }
}

// Ends the world while all other members are alive; by declaration order alone, storeError_ would
// go first.
HeadlessWorld::~HeadlessWorld() { world_.reset(); }

void HeadlessWorld::Seconds(double seconds, double dt) {
    // The end is fixed once and the last frame may pass it: 1.0 second in steps of 0.3 runs four
    // frames, to 1.2. A dt must come to at least one tick, or the clock never gets there.
    const Ticks end = clock_->NowTicks() + ToTicks(seconds);
    while (clock_->NowTicks() < end) Frame(dt);
}

void HeadlessWorld::Tap(glm::vec2 point) {
    world_->GetInput().FeedTap(point);
    Frame();
}

bool HeadlessWorld::TapAt(const SceneObject* object) {
    glm::vec2 point;
    if (ScreenPointOf(object, point) != EScreenPoint::Shown) return false;
    Tap(point);
    return true;
}

// Runs no frame, unlike Tap.
bool HeadlessWorld::Press(std::string_view path) {
    SceneObject* object = world_->Find(path);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    if (!button) return false;
    button->Click();
    return true;
}

}  // namespace Engine
