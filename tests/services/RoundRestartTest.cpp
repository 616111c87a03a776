/*
 * Plays a whole round restart in a headless world and checks what it leaves behind. The fixture
 * registers the component types, writes a small scene, a configuration and two pools as JSON into
 * a temporary folder, loads the scene and runs two frames. The first test looks at a restart
 * twice: straight after the call, when the save is written but the old scene still stands, and
 * after two more frames, when the reload is through. The second repeats the restart and compares
 * what RoundView shows with what Bootstrap keeps.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "framework/Bootstrap.h"
#include "framework/FrameworkTypes.h"
#include "framework/RoundView.h"
#include "records/GameData.h"
#include "framework/GameSystem.h"
#include "services/PlayerDataInstaller.h"
#include "services/PoolingSystem.h"
#include "services/ServiceTypes.h"
#include "support/TestWorld.h"

using Tamrin::Bootstrap;
using Tamrin::PlayerData;
using Tamrin::PlayerDataInstaller;
using Tamrin::PoolingSystem;

namespace {

// Counted outside the systems, since the reload destroys the objects that do the counting; SetUp
// zeroes both.
int activeDisposes = 0;
int idleDisposes = 0;

// A system of the first state: the state is activated, so the restart disposes an initialised one.
class ActiveProbeSystem : public Tamrin::GameSystem, public Tamrin::IIniting, public Tamrin::IDisposing {
public:
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Tamrin::GameSystem>(*this); }
    void OnInit() override { ASSERT_TRUE(player) << "injected before OnInit"; }
    void OnDispose() override { ++activeDisposes; }
};

// A system of a state that is never activated.
class IdleProbeSystem : public Tamrin::GameSystem, public Tamrin::IDisposing {
public:
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Tamrin::GameSystem>(*this); }
    void OnDispose() override { ++idleDisposes; }
};

// firstGameState 1 matches the type of the setuper under "Loading", so that state is entered at
// the start. State 2 is reachable from it through allowedTransitions, but neither test asks for
// the move, which keeps the state of IdleProbeSystem inactive. The refs go by an object's id, not
// by its name: "selecting" is the object called GarageSelecting.
const char* kGameScene = R"({"objects": [
  {"name": "Bootstrap", "components": [{"type": "Bootstrap", "fields": {"config": {"asset": "GameConfig"}}}]},
  {"name": "Installers", "components": [
    {"type": "GameStateInstaller", "fields": {"firstGameState": 1,
                                              "gameStateSetupers": [{"ref": "loading"}, {"ref": "selecting"}]}},
    {"type": "InjectionsInstaller"},
    {"type": "PlayerDataInstaller"},
    {"type": "PoolInstaller", "fields": {"usePooling": true}}]},
  {"name": "Loading", "id": "loading",
   "components": [{"type": "GameStateSetuper", "fields": {"type": 1, "allowedTransitions": [2]}}],
   "children": [{"name": "Probe", "components": [{"type": "ActiveProbeSystem"}]}]},
  {"name": "GarageSelecting", "id": "selecting",
   "components": [{"type": "GameStateSetuper", "fields": {"type": 2}}],
   "children": [{"name": "Probe", "components": [{"type": "IdleProbeSystem"}]}]}
]})";

class RoundRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RoundView and PoolingSystem keep static state that outlives a world, so leftovers of an
        // earlier test in the same process have to go before the scene loads.
        Tamrin::RoundView::StartAfresh();
        PoolingSystem::Reset();
        Engine::RegisterEngineTypes();
        Tamrin::RegisterFrameworkTypes();
        Tamrin::RegisterServiceTypes();
        Engine::Registry::Component<ActiveProbeSystem>("ActiveProbeSystem");
        Engine::Registry::Component<IdleProbeSystem>("IdleProbeSystem");
        activeDisposes = idleDisposes = 0;

        world.Assets().Write("Scenes/Game.json", kGameScene);
        world.Assets().Write("Resources/GameConfig.json", R"({"asset": "GameConfig", "fields": {"passCost": 50}})");
        world.Assets().Write("Resources/Templates/Coin.json", R"({"template": {"name": "Coin"}})");
        world.Assets().Write("Resources/Pooling/Coin.json",
                             R"({"asset": "Pool", "fields": {"capacity": 2, "templateObject": {"template": "Templates/Coin"}}})");
        world.Assets().Write("Resources/Templates/Gem.json", R"({"template": {"name": "Gem"}})");
        world.Assets().Write("Resources/Pooling/Gem.json", R"({"asset": "Pool", "fields": {"capacity": 2,
            "dontDestroy": true, "templateObject": {"template": "Templates/Gem"}}})");
        // The store lies in the test's own temporary folder, so a test starts with no saved
        // player.
        world.World().SetPrefs(std::make_unique<Engine::PreferenceStore>(world.Assets().Path() / "prefs.db"));
        world.World().SetBuildScenes({"Scenes/Game.json"});
        ASSERT_TRUE(world.World().LoadSceneNow(0));
        world.Frames(2);
    }
    void TearDown() override {
        Tamrin::RoundView::StartAfresh();
        PoolingSystem::Reset();
    }

    PlayerData& LivePlayer() {
        // Looked up again on each call, because a reload brings a new installer and a new record;
        // a reference taken earlier stays with the old load.
        auto* installer = world.World().FindFirst<PlayerDataInstaller>();
        EXPECT_NE(installer, nullptr);
        return *installer->Data();
    }

    Testing::TestWorld world;
};

TEST_F(RoundRestartTest, DisposesEveryStateSavesClearsThePoolAndReloads) {
    PlayerData& before = LivePlayer();
    before.moneyCount(640);
    before.offer.itemID = 3;
    before.offer.reset = true;
    before.showIntro = true;
    Engine::Ref<Engine::SceneObject> oldGroup(PoolingSystem::Group("Coin"));
    ASSERT_TRUE(oldGroup);
    // Takes one coin out, so the 2 idle and 0 busy expected after the reload cannot be the old
    // pool's counts carried over.
    PoolingSystem::GetObject(*world.World().GetResources().LoadTemplate("Templates/Coin"));
    Engine::SceneObject* gemGroup = PoolingSystem::Group("Gem");
    // A gem in use across the restart: it must come back under its group, and the reference must
    // still hold.
    Engine::Ref<Engine::SceneObject> gem(PoolingSystem::GetObject(*world.World().GetResources().LoadTemplate("Templates/Gem")));
    int loads = world.World().SceneLoadCount();

    Bootstrap::GameRestart(0);

    EXPECT_EQ(activeDisposes, 1);
    EXPECT_EQ(idleDisposes, 1) << "a never-activated state is disposed too";
    // Saved and cleared within the call; the scene is still the old one until the frame ends.
    EXPECT_EQ(world.World().GetPrefs().GetString(PlayerDataInstaller::saveKey, ""),
              R"({"_moneyCount":640,"offer":{"itemID":3,"reset":true},"showIntro":true,"showTutorial":false})");
    EXPECT_FALSE(PoolingSystem::IsRegistered("Coin"));
    EXPECT_EQ(world.World().SceneLoadCount(), loads);

    world.Frames(2);

    EXPECT_EQ(world.World().SceneLoadCount(), loads + 1);
    EXPECT_FALSE(oldGroup) << "the reload destroyed the old pool's objects";
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 2);
    EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 0);
    ASSERT_NE(PoolingSystem::Group("Coin"), nullptr);
    // The surviving pool keeps its objects, got its copy back and was not made twice.
    EXPECT_EQ(PoolingSystem::Group("Gem"), gemGroup);
    ASSERT_TRUE(gem);
    EXPECT_EQ(gem->Parent(), gemGroup);
    EXPECT_EQ(PoolingSystem::IdleCount("Gem"), 2);
    // Two children for a capacity of 2: the gem that was out is back, and a second fill would have
    // raised the count.
    EXPECT_EQ(gemGroup->ChildCount(), 2u);

    PlayerData& after = LivePlayer();
    // Two different objects, so the values below were carried over and not just left in place.
    EXPECT_NE(&after, &before);
    EXPECT_EQ(after.moneyCount(), 640);
    EXPECT_EQ(after.offer.itemID, 3);
    EXPECT_EQ(after.offer.reset, true);
    EXPECT_EQ(after.showIntro, true);
    EXPECT_EQ(after.showTutorial, false);
    EXPECT_EQ(Bootstrap::OnSaveEvent.HandlerCount(), 1u) << "one save subscriber per load";
}

// A tool sees the round through the view: the records of the load that is playing, not the
// previous load's that the framework keeps behind them, and a restart reaches the next load.
TEST_F(RoundRestartTest, TheRoundViewShowsOnlyTheCurrentLoadsRecords) {
    using Tamrin::RoundView;
    EXPECT_EQ(RoundView::State(), Tamrin::EGamestate::Loading);
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        EXPECT_EQ(RoundView::LoadRecords().size(), 3u) << "its player record, configuration and round record";
        EXPECT_EQ(RoundView::Record<PlayerData>().get(), &LivePlayer());
        ASSERT_NE(RoundView::Record<Tamrin::GameData>(), nullptr);
        // 3 records on the first pass, then 6 on the second and again on the third: the list holds
        // the current load and the one before it, and does not grow to 9.
        EXPECT_EQ(Bootstrap::itemsToInject.size(), load == 0 ? 3u : 6u) << "the previous load's stay behind";
        const int loads = world.World().SceneLoadCount();
        RoundView::Restart(0);
        world.Frames(2);
        ASSERT_EQ(world.World().SceneLoadCount(), loads + 1);
    }
}

}  // namespace
