#include "engine/Headless.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "support/TestWorld.h"

namespace {

// Seconds runs whole frames until the time has passed, exactly: a wait of a whole number of
// frames ends on its last frame, whatever the step, and a part frame counts as one.
TEST(HeadlessWorld, SecondsRunTheFramesThatTimeTakes) {
    struct Case {
        double step;
        double seconds;
        int frames;
    };
    for (const Case& c : {Case{1.0 / 60.0, 2.0, 120}, Case{1.0 / 60.0, 2.2, 132}, Case{1.0 / 30.0, 3.3, 99},
                          Case{0.1, 1.2, 12}, Case{0.25, 1.0, 4}, Case{0.25, 1.1, 5}}) {
        SCOPED_TRACE(testing::Message() << c.step << " s frames, " << c.seconds << " s");
        Testing::TempDir dir;
        Engine::HeadlessSetup setup;
        setup.assetsRoot = dir.Path();
        setup.frameStep = c.step;
        Engine::HeadlessWorld driver(setup);
        driver.Seconds(c.seconds);
        EXPECT_EQ(driver.Clock().NowTicks(), c.frames * Engine::ToTicks(c.step)) << "the frames run";
    }
}

class UpdateCounter : public Engine::Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Every move steps through one place: the observer sees each frame with the clock already at
// the frame's time and before any component has run it, which is what a recording writes down.
TEST(HeadlessWorld, TheObserverSeesEachFrameAtItsTimeBeforeTheWorldRunsIt) {
    Engine::Registry::Component<UpdateCounter>("UpdateCounter");
    Testing::TempDir dir;
    Engine::HeadlessSetup setup;
    setup.assetsRoot = dir.Path();
    setup.frameStep = 0.25;
    Engine::HeadlessWorld driver(setup);
    auto* counter = driver.World().CreateObject("Counter")->AddComponent<UpdateCounter>();
    struct Seen {
        double dt;
        Engine::Ticks now;
        int updatesBefore;
    };
    struct Observer : Engine::IFrameObserver {
        Engine::HeadlessWorld* driver;
        UpdateCounter* counter;
        std::vector<Seen> seen;
        void BeforeWorldFrame(double dt) override { seen.push_back({dt, driver->Clock().NowTicks(), counter->updates}); }
    } observer;
    observer.driver = &driver;
    observer.counter = counter;
    driver.SetFrameObserver(&observer);
    driver.Frame();
    driver.FrameAt(Engine::ToTicks(10.0), 0.5);
    driver.Tap({1.0f, 1.0f});
    driver.Seconds(0.5);
    driver.SetFrameObserver(nullptr);
    driver.Frame();

    const Seen expected[] = {{0.25, Engine::ToTicks(0.25), 0},
                             {0.5, Engine::ToTicks(10.0), 1},
                             {0.25, Engine::ToTicks(10.25), 2},
                             {0.25, Engine::ToTicks(10.5), 3},
                             {0.25, Engine::ToTicks(10.75), 4}};
    ASSERT_EQ(observer.seen.size(), std::size(expected)) << "every frame, and none once the observer is gone";
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(observer.seen[i].dt, expected[i].dt);
        EXPECT_EQ(observer.seen[i].now, expected[i].now);
        EXPECT_EQ(observer.seen[i].updatesBefore, expected[i].updatesBefore) << "seen before the world ran it";
    }
    EXPECT_EQ(counter->updates, 6);
}

// A tap at an object lands where it shows, and one that cannot show taps nothing and runs no frame.
TEST(HeadlessWorld, TapsAtAWidgetAndRefusesWhatDoesNotShow) {
    Testing::TestWorld tw;
    Engine::HeadlessWorld& driver = tw.Driver();
    Engine::SceneObject* canvas = tw.World().CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* play = tw.World().CreateObject("Play", canvas);
    play->AddComponent<Engine::UiRect>()->Place({0.0f, 0.0f}, {300.0f, 1500.0f}, {200.0f, 100.0f});
    int clicks = 0;
    play->AddComponent<Engine::Button>()->AddListener([&] { ++clicks; });
    Engine::SceneObject* crate = tw.World().CreateObject("Crate");  // no camera sees it
    driver.Frame();

    EXPECT_TRUE(driver.TapAt(play));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(driver.Press("Canvas/Play"));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(driver.Press("Canvas/Nothing"));
    const Engine::Ticks before = tw.Clock().NowTicks();
    EXPECT_FALSE(driver.TapAt(crate)) << "no main camera";
    play->SetActive(false);
    EXPECT_FALSE(driver.TapAt(play));
    EXPECT_FALSE(driver.TapAt(nullptr));
    EXPECT_EQ(tw.Clock().NowTicks(), before) << "no frame ran";
    EXPECT_EQ(clicks, 2);
}

// The store is the data folder's, and one that cannot open is said, never swapped for the
// player's own.
TEST(HeadlessWorld, KeepsItsStoreInTheDataFolder) {
    Testing::TempDir dir;
    Engine::HeadlessSetup setup;
    setup.assetsRoot = dir.Path();
    setup.dataDir = dir.Path() / "data";
    {
        Engine::HeadlessWorld driver(setup);
        EXPECT_EQ(driver.StoreError(), "");
        EXPECT_EQ(driver.World().GetPrefs().File(), Engine::PrefsFileIn(setup.dataDir));
    }
    std::filesystem::remove(Engine::PrefsFileIn(setup.dataDir));
    std::filesystem::create_directories(Engine::PrefsFileIn(setup.dataDir) / "in-the-way");
    Engine::HeadlessWorld blocked(setup);
    EXPECT_NE(blocked.StoreError(), "");
    EXPECT_EQ(blocked.World().GetPrefs().File(), Engine::PrefsFileIn(setup.dataDir));
}

}  // namespace
