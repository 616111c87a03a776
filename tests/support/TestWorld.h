#pragma once
// A world on a manual clock with its own temporary assets folder, for tests.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Testing {

// A fresh folder under the system temp dir, removed again at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }
    // Writes a file (creating folders) and returns its full path.
    std::filesystem::path Write(std::string_view relative, std::string_view content) const;

private:
    std::filesystem::path path_;
};

class TestWorld {
public:
    // assetsRoot empty: a fresh temporary folder (see Assets()).
    explicit TestWorld(std::filesystem::path assetsRoot = {});
    Engine::World& World() { return driver_->World(); }
    Engine::ManualClock& Clock() { return driver_->Clock(); }
    Engine::HeadlessWorld& Driver() { return *driver_; }
    const TempDir& Assets() const { return temp_; }
    // Advances the manual clock by dt and runs one frame.
    void Frame(double dt = 1.0 / 60.0) { driver_->Frame(dt); }
    void Frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) driver_->Frame(dt);
    }
    void Seconds(double seconds, double dt = 1.0 / 60.0) { driver_->Seconds(seconds, dt); }
    // A press and release at one point in reference pixels, then one frame.
    void Tap(float x, float y) { driver_->Tap({x, y}); }

private:
    TempDir temp_;
    std::unique_ptr<Engine::HeadlessWorld> driver_;
};

}  // namespace Testing
