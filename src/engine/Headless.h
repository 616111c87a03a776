#pragma once
// A world without a window, driven as a player would drive it: the one set-up and the one set of
// moves (frames, seconds, a tap, a press) for the command-line run's tools, the simulator, the
// benchmarks and the tests.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Time.h"
#include "engine/World.h"

namespace Engine {

class SceneObject;

struct HeadlessSetup {
    std::filesystem::path assetsRoot;
    std::vector<std::string> buildScenes;  // empty: the world has none until told
    // The preference store's folder; empty: the world opens its default store when first asked.
    std::filesystem::path dataDir;
    std::optional<uint32_t> seed;  // set: the shared random generator is seeded with it
    // The world's clock, for a caller that must read it before the world exists (a simulated
    // UTC clock, a replay's start); null: a clock of its own, from 0.
    std::shared_ptr<ManualClock> clock;
    double frameStep = 1.0 / 60.0;
    // Set: the physics step. Where no rule runs on it, one step a frame costs least.
    std::optional<float> fixedStep;
};

// Sees every frame of a headless world after its clock has moved and before the world runs it
// (a session recorder writes the frame's time there).
class IFrameObserver {
public:
    virtual ~IFrameObserver() = default;
    virtual void BeforeWorldFrame(double dt) = 0;
};

enum class EScreenPoint { Shown, Missing, NoCamera, BehindCamera };

// Where an object shows, in reference pixels: a widget's rectangle centre, else its bounds'
// centre (or its position, without a mesh) through the main camera. `point` is set only when
// the object shows; otherwise the answer says why not (Missing: null or inactive).
EScreenPoint ScreenPointOf(const SceneObject* object, glm::vec2& point);

class HeadlessWorld {
public:
    explicit HeadlessWorld(const HeadlessSetup& setup);
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    // Empty when the store opened (or none was asked for); else why it did not, and the world
    // plays without saves.
    const std::string& StoreError() const { return storeError_; }
    Engine::World& World() { return *world_; }
    ManualClock& Clock() { return *clock_; }
    double FrameStep() const { return step_; }

    // The one step of a world without a window: the clock goes to `now`, the observer sees the
    // frame, the world runs it. The headless loops, the tools and the tests all step here.
    void FrameAt(Ticks now, double dt) {
        clock_->SetTicks(now);
        if (observer_) observer_->BeforeWorldFrame(dt);
        world_->RunFrame(dt);
    }
    void Frame(double dt) { FrameAt(clock_->NowTicks() + ToTicks(dt), dt); }
    void Frame() { Frame(step_); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Frames until that much clock time has passed (the clock keeps exact ticks).
    void Seconds(double seconds, double dt);
    void Seconds(double seconds) { Seconds(seconds, step_); }
    // Frames until `done` holds, at most `limit` of them; false when it never did.
    template <class Done>
    bool RunUntil(Done&& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // A press and release at one point in reference pixels, then one frame.
    void Tap(glm::vec2 point);
    // A tap where the object shows, as a finger would; false (and no frame) when it does not show.
    bool TapAt(const SceneObject* object);
    // A click on the button at `path`; false when there is none.
    bool Press(std::string_view path);
    // Null: none. The caller keeps `observer` alive while it is set.
    void SetFrameObserver(IFrameObserver* observer) { observer_ = observer; }

private:
    std::shared_ptr<ManualClock> clock_;
    std::unique_ptr<Engine::World> world_;
    double step_;
    IFrameObserver* observer_ = nullptr;
    std::string storeError_;
};

}  // namespace Engine
