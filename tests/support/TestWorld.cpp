/*
 * Gives tests an engine world whose time moves only on demand: a frame advances the manual clock
 * by dt, then runs the world with the same dt. The prefs store, and the assets unless another root
 * is passed, live in a temporary folder that is deleted with the TestWorld.
 */
#include "support/TestWorld.h"

#include <fstream>
#include <random>

#include "engine/PreferenceStore.h"

namespace Testing {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("ga-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

fs::path TempDir::Write(std::string_view relative, std::string_view content) const {
    const fs::path file = path_ / std::string(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    return file;
}

TestWorld::TestWorld(fs::path assetsRoot) : clock_(std::make_shared<Engine::ManualClock>()) {
    Engine::WorldOptions options;
    options.assetsRoot = assetsRoot.empty() ? temp_.Path() : assetsRoot;
    options.clock = clock_;
    world_ = std::make_unique<Engine::World>(options);
    // Never the player's real store: each test world keeps its own.
    world_->SetPrefs(std::make_unique<Engine::PreferenceStore>(temp_.Path() / "data" / "prefs.sqlite"));
}

TestWorld::~TestWorld() { world_.reset(); }

void TestWorld::Frame(double dt) {
    clock_->Advance(dt);
    world_->RunFrame(dt);
}

void TestWorld::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i) Frame(dt);
}

void TestWorld::Seconds(double seconds, double dt) {
    // The small margin absorbs rounding: sixty steps of 1/60 may sum to just under 1.0, which
    // would otherwise cost a 61st frame.
    const double end = clock_->Now() + seconds - 1e-9;
    while (clock_->Now() < end) Frame(dt);
}

void TestWorld::Tap(float x, float y) {
    world_->GetInput().FeedPointer(true, {x, y});
    world_->GetInput().FeedPointer(false, {x, y});
    Frame();
}

}  // namespace Testing
