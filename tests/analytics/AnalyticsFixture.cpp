/*
 * Prepares a test world in which analytics starts from reset statics, with UTC driven by the
 * manual clock, and offers helpers that write settings, load a scene and run frames. Network
 * replies arrive in real time, so the waiting helpers mix frames with short sleeps.
 */
#include "AnalyticsFixture.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "analytics/AnalyticsTypes.h"
#include "engine/Platform.h"

namespace AnalyticsTesting {

AnalyticsTest::AnalyticsTest() {
    Engine::Log::SetConsole(false);
    RegisterAnalyticsTypes();
    ResetAnalyticsForTests();
    Engine::Platform::SetDataDir(world.Assets().Path() / "data");
    // The source captures this fixture, so the destructor has to remove it before the world goes
    // away.
    Engine::Platform::SetUtcSource([this] { return UtcBase + world.Clock().Now(); });
}

AnalyticsTest::~AnalyticsTest() {
    ResetAnalyticsForTests();
    Engine::Platform::SetUtcSource(nullptr);
}

void AnalyticsTest::WriteSettings(const std::string& url, const std::string& appId) {
    world.Assets().Write("Resources/Settings.json",
                         R"({"asset": "Settings", "fields": {"AppId": ")" + appId +
                             R"(", "Url": ")" + url + R"("}})");
}

void AnalyticsTest::LoadGameScene(std::initializer_list<const char*> components) {
    std::string list;
    // Joins the components as JSON objects: A and B become {"type": "A"}, {"type": "B"}.
    for (const char* type : components)
        list += std::string(list.empty() ? "" : ", ") + R"({"type": ")" + type + R"("})";
    world.Assets().Write("Scenes/Game.json",
                         R"({"objects": [{"name": "Analytics", "components": [)" + list + "]}]}");
    world.World().SetBuildScenes({"Scenes/Game.json"});
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(world.World().LoadSceneNow(0));
}

bool AnalyticsTest::FramesUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is checked after each frame, so at least one frame runs even if it already
    // holds.
    while (std::chrono::steady_clock::now() < giveUp) {
        world.Frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void AnalyticsTest::FramesForAWhile() {
    // 50 rounds of at least 4 ms give a late request 200 ms or more to show up.
    for (int i = 0; i < 50; ++i) {
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
}

int64_t AnalyticsTest::UtcSeconds() const {
    return static_cast<int64_t>(std::floor(Engine::Platform::UtcNow()));
}

}  // namespace AnalyticsTesting
