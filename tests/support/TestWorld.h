#pragma once
// A world on a manual clock with its own temporary assets folder, for tests.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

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
    ~TestWorld();
    Engine::World& World() { return *world_; }
    Engine::ManualClock& Clock() { return *clock_; }
    const TempDir& Assets() const { return temp_; }
    // Advances the manual clock by dt and runs one frame.
    void Frame(double dt = 1.0 / 60.0);
    void Frames(int count, double dt = 1.0 / 60.0);
    void Seconds(double seconds, double dt = 1.0 / 60.0);  // frames until that much time passed
    // A press and release at one point in reference pixels, then one frame.
    void Tap(float x, float y);

private:
    TempDir temp_;
    std::shared_ptr<Engine::ManualClock> clock_;
    std::unique_ptr<Engine::World> world_;
};

}  // namespace Testing
