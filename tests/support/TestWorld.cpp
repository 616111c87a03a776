/*
 * Gives each test a randomly named temporary folder and a headless world that keeps its data
 * there, both gone when the test's objects are.
 */
#include "support/TestWorld.h"

#include <fstream>
#include <random>


namespace Testing {
namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("ga-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload reports a failure instead of throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TempDir::Write(std::string_view relative, std::string_view content) const {
    const fs::path file = path_ / std::string(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    return file;
}

TestWorld::TestWorld(fs::path assetsRoot) {
    Engine::HeadlessSetup setup;
    setup.assetsRoot = assetsRoot.empty() ? temp_.Path() : assetsRoot;
    setup.dataDir = temp_.Path() / "data";  // never the player's real store: each test world keeps its own
    // temp_ is declared before driver_, so the world goes before its folder does.
    driver_ = std::make_unique<Engine::HeadlessWorld>(setup);
}

}  // namespace Testing
