/*
 * Checks the pool that hands out copies of template objects and takes them back. A template is
 * written as an asset and loaded, a pool is made for it by InitPool or Init, and copies then move
 * between an idle list under a group object and a busy list outside it. Pools are looked up by the
 * template's name, while returned copies are matched by identity. The pooling state is static, so
 * it is reset before and after each test. Time is advanced through the test world to drive timed
 * returns, and the last test builds pools from asset files through an installer.
 */
#include "services/PoolingSystem.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Registry.h"
#include "engine/World.h"
#include "framework/Bootstrap.h"
#include "services/PoolInstaller.h"
#include "support/TestWorld.h"

using Engine::SceneObject;
using Tamrin::PoolingSystem;
using Tamrin::PoolMissingEntryError;

namespace {

struct Spin : Engine::Component {};
struct Glow : Engine::Component {};
struct Sound : Engine::Component {};

class PoolingSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Spin and Glow are registered so that template files can name them and copies can be
        // made. Sound is left out on purpose: the test of a template that cannot be copied depends
        // on it staying unknown.
        Engine::Registry::Component<Spin>("Spin");
        Engine::Registry::Component<Glow>("Glow");
        Engine::Registry::Component<Tamrin::PoolInstaller>("PoolInstaller");
        Engine::Registry::Asset<Tamrin::Pool>("Pool");
        PoolingSystem::Reset();
    }
    // Clears the pools while the world that owns their objects still exists.
    void TearDown() override { PoolingSystem::Reset(); }

    // The name serves as file name and object name alike, and the object name is what the pool,
    // its group and the count queries go by.
    SceneObject& Template(const std::string& name) {
        world.Assets().Write("Resources/Templates/" + name + ".json",
                             R"({"template": {"name": ")" + name + R"(", "position": [1, 2, 3],
                                 "components": [{"type": "Spin"}, {"type": "Glow"}]}})");
        SceneObject* templateObject = world.World().GetResources().LoadTemplate("Templates/" + name);
        EXPECT_NE(templateObject, nullptr);
        return *templateObject;
    }

    // The result keeps the order in which the pool handed the copies out, which the ordering tests
    // compare.
    std::vector<SceneObject*> Take(const SceneObject& templateObject, int count) {
        std::vector<SceneObject*> taken;
        for (int i = 0; i < count; ++i) taken.push_back(PoolingSystem::GetObject(templateObject));
        return taken;
    }

    // An idle copy is both switched off and parented to its pool's group. Either sign alone would
    // not show that the return was completed.
    static bool IsIdle(SceneObject& copy, const std::string& name) {
        return !copy.ActiveSelf() && copy.Parent() == PoolingSystem::Group(name);
    }

    Testing::TestWorld world;
};

TEST_F(PoolingSystemTest, CreatesCapacityIdleCopiesUnderOneGroup) {
    SceneObject& coin = Template("Coin");
    // A capacity of 0 asks for the base capacity, which is 16 after a reset. The third argument
    // decides whether the group survives a scene load.
    PoolingSystem::InitPool(coin, 0, false);

    SceneObject* group = PoolingSystem::Group("Coin");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Name(), "[POOL] Coin group");
    EXPECT_FALSE(group->SurvivesLoad());
    ASSERT_EQ(group->ChildCount(), 16u);
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 16);
    for (size_t i = 0; i < group->ChildCount(); ++i) {
        SceneObject& copy = *group->Child(i);
        EXPECT_EQ(copy.Name(), "Coin");
        EXPECT_FALSE(copy.ActiveSelf());
        // The copies keep the template's world position, so the group must add no offset of its
        // own.
        EXPECT_EQ(copy.GetTransform().Position(), glm::vec3(1, 2, 3));
    }
}

TEST_F(PoolingSystemTest, BaseCapacityKeepsTheLastValueOfAtLeastOne) {
    struct Case {
        int initCapacity;
        int expectedBase;
    };
    // The order of the cases matters, since the value carries over: 3 is set, 0 and -2 leave it at
    // 3, and 1 replaces it.
    for (Case c : {Case{3, 3}, Case{0, 3}, Case{-2, 3}, Case{1, 1}}) {
        PoolingSystem::Init({}, c.initCapacity);
        EXPECT_EQ(PoolingSystem::BaseCapacity(), c.expectedBase) << "Init(" << c.initCapacity << ")";
    }
    PoolingSystem::Init({}, 3);
    PoolingSystem::InitPool(Template("Gem"), 0, false);
    EXPECT_EQ(PoolingSystem::IdleCount("Gem"), 3);
}

TEST_F(PoolingSystemTest, TakingFromAnEmptyPoolMakesExactlyOneMoreCopy) {
    SceneObject& coin = Template("Coin");
    PoolingSystem::InitPool(coin, 16, false);
    std::set<int> first16;
    for (SceneObject* copy : Take(coin, 16)) first16.insert(copy->InstanceId());

    SceneObject* seventeenth = PoolingSystem::GetObject(coin);
    // The extra copy must be a new object, not one of the sixteen that are still out.
    EXPECT_FALSE(first16.count(seventeenth->InstanceId()));
    EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 17);
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 0);
    PoolingSystem::PoolEverything(coin);
    // Growth is by one, so returning everything leaves 17 idle copies. A pool that doubled would
    // hold 32.
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 17);
    EXPECT_EQ(PoolingSystem::Group("Coin")->ChildCount(), 17u);
}

TEST_F(PoolingSystemTest, TakenCopyIsActiveAndDetachedAndReturnedCopyIsIdle) {
    SceneObject& coin = Template("Coin");
    PoolingSystem::InitPool(coin, 2, false);
    SceneObject* copy = PoolingSystem::GetObject(coin);
    EXPECT_TRUE(copy->ActiveSelf());
    // A copy that is out has no parent, so nothing done to the group's transform moves it.
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->GetTransform().Position(), glm::vec3(1, 2, 3));

    copy->GetTransform().SetPosition({5, 0, 0});
    PoolingSystem::Pool(*copy);
    EXPECT_TRUE(IsIdle(*copy, "Coin"));
    // Returning does not restore the template's position. Whoever takes the copy next has to place
    // it.
    EXPECT_EQ(copy->GetTransform().Position(), glm::vec3(5, 0, 0));
}

TEST_F(PoolingSystemTest, OldestIdleCopyGoesOutFirst) {
    SceneObject& coin = Template("Coin");
    PoolingSystem::InitPool(coin, 3, false);
    auto taken = Take(coin, 3);
    // Returned in an order that is neither the take order nor its reverse.
    for (int i : {1, 2, 0}) PoolingSystem::Pool(*taken[i]);
    // The idle list is a queue: the copies come out as they were returned, 1, 2, 0. A stack would
    // give 0, 2, 1.
    EXPECT_EQ(Take(coin, 3), (std::vector<SceneObject*>{taken[1], taken[2], taken[0]}));
}

TEST_F(PoolingSystemTest, GetComponentHandsOutTheCachedComponentsOfOneCopy) {
    SceneObject& coin = Template("Coin");
    auto data = std::make_shared<Tamrin::PoolingData>(coin, 2, false, 0.0f);
    // The description names the template's own components. For each copy the pool keeps the
    // matching ones, and GetComponent finds them by class.
    data->components = {coin.GetComponent<Spin>(), coin.GetComponent<Glow>()};
    PoolingSystem::InitPool(data);

    Spin* spin = nullptr;
    Glow* glow = nullptr;
    PoolingSystem::GetComponent(coin, spin, glow);
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(glow, nullptr);
    // Both pointers come from one take, so they share an owner and a single copy counts as busy.
    EXPECT_EQ(&spin->Owner(), &glow->Owner());
    EXPECT_FALSE(spin->Owner().IsDormant()) << "the copy's, not the template's";
    EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 1);

    // A class the pool does not cache fails after the take, and the copy stays out.
    Sound* sound = nullptr;
    EXPECT_THROW(PoolingSystem::GetComponent(coin, sound), PoolMissingEntryError);
    // The failed request has used up the second copy: the lookup by class comes after the take and
    // does not undo it.
    EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 2);
}

TEST_F(PoolingSystemTest, TwoCachedComponentsOfOneClassAreAnError) {
    SceneObject& coin = Template("Coin");
    auto data = std::make_shared<Tamrin::PoolingData>(coin, 1, false, 0.0f);
    auto* spin = coin.GetComponent<Spin>();
    // Components are looked up by class, so a second Spin could not be told from the first. The
    // description is refused when the pool is made.
    data->components = {spin, spin};
    EXPECT_THROW(PoolingSystem::InitPool(data), std::invalid_argument);
}

// The engine cannot copy a component class it does not know: the pool says so instead of
// working on a copy that was never made, at creation and at every growth after it.
TEST_F(PoolingSystemTest, ATemplateThatCannotBeCopiedIsAnError) {
    SceneObject* crate = world.World().CreateObject("Crate");
    crate->AddComponent<Sound>();
    Engine::Log::LogCapture log;
    EXPECT_THROW(PoolingSystem::InitPool(*crate, 2, false), std::runtime_error);
    EXPECT_THROW(PoolingSystem::GetObject(*crate), std::runtime_error);
    // Neither failed call may leave an entry behind, or a later take could hand out an object that
    // does not exist.
    EXPECT_EQ(PoolingSystem::IdleCount("Crate"), 0);
    EXPECT_EQ(PoolingSystem::BusyCount("Crate"), 0);
    EXPECT_TRUE(log.Contains("Crate"));
}

TEST_F(PoolingSystemTest, TimedReturnRunsOnRealTimeWhileTheGameIsStopped) {
    SceneObject& coin = Template("Coin");
    PoolingSystem::InitPool(coin, 1, false, 2.0f);
    // With the time scale at 0 game time stands still, so a return timed by it would never come.
    world.World().GetTime().SetTimeScale(0.0f);

    SceneObject* copy = PoolingSystem::GetObject(coin);
    world.Seconds(1.9);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 1);
    // 1.9 + 0.2 = 2.1 seconds, just past the delay of 2, while the check above falls just short of
    // it.
    world.Seconds(0.2);
    EXPECT_TRUE(IsIdle(*copy, "Coin"));
    EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 0);
}

TEST_F(PoolingSystemTest, ReturnWithTimeZeroIsImmediateAndLateTimedReturnOnlyLogs) {
    SceneObject& coin = Template("Coin");
    PoolingSystem::InitPool(coin, 1, false);
    SceneObject* copy = PoolingSystem::GetObject(coin);
    PoolingSystem::Pool(*copy, 0.0f);
    // No frame has run since the call, so a delay of 0 must not wait for the timer.
    EXPECT_TRUE(IsIdle(*copy, "Coin"));

    copy = PoolingSystem::GetObject(coin);
    PoolingSystem::Pool(*copy, 0.5f);
    // The timer started on the line above keeps running. After 0.5 seconds it finds the copy no
    // longer out and logs an error instead of throwing.
    PoolingSystem::Pool(*copy);  // by hand first
    Engine::Log::LogCapture log;
    world.Seconds(0.6);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Coin"), std::string::npos) << log.Errors()[0];
    EXPECT_TRUE(IsIdle(*copy, "Coin"));
    // A second entry for the same copy would let two callers take one object.
    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 1);
}

TEST_F(PoolingSystemTest, RegisteringATemplateTwiceKeepsTheFirstDescription) {
    SceneObject& coin = Template("Coin");
    PoolingSystem::InitPool(coin, 2, false);
    // Differs from the first description in capacity, survival and delay, so each check below
    // would reveal a setting that was taken over.
    PoolingSystem::InitPool(coin, 5, true, 1.0f);
    PoolingSystem::Init({std::make_shared<Tamrin::PoolingData>(coin, 7, true, 0.0f)});

    EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 2);
    EXPECT_FALSE(PoolingSystem::Group("Coin")->SurvivesLoad());
    int groups = 0;
    // The lookup by name returns a single group, so a duplicate is searched for among the scene's
    // root objects.
    for (const auto& root : world.World().Roots())
        if (root->IsAlive() && root->Name() == "[POOL] Coin group") ++groups;
    EXPECT_EQ(groups, 1);
    // The first description has no timed return.
    SceneObject* copy = PoolingSystem::GetObject(coin);
    // Longer than the 1 second delay of the ignored description. The copy would be idle by now had
    // that delay been adopted.
    world.Seconds(1.5);
    EXPECT_TRUE(copy->ActiveSelf());
}

TEST_F(PoolingSystemTest, ClearForgetsPlainPoolsAndCallsBackSurvivingOnes) {
    SceneObject& coin = Template("Coin");
    SceneObject& gem = Template("Gem");
    PoolingSystem::InitPool(coin, 2, false);
    PoolingSystem::InitPool(gem, 2, true);
    SceneObject* coinCopy = PoolingSystem::GetObject(coin);
    // Takes both copies, so the idle list is empty when Clear calls them back and their order
    // afterwards comes from the busy list alone.
    auto gemCopies = Take(gem, 2);

    PoolingSystem::Clear();

    EXPECT_FALSE(PoolingSystem::IsRegistered("Coin"));
    EXPECT_THROW(PoolingSystem::GetObject(coin), PoolMissingEntryError);
    // With the pool forgotten, a copy still out can no longer be returned.
    EXPECT_THROW(PoolingSystem::Pool(*coinCopy), PoolMissingEntryError);
    EXPECT_TRUE(coinCopy->IsAlive());  // the reload destroys it, not the pool

    EXPECT_TRUE(PoolingSystem::IsRegistered("Gem"));
    EXPECT_EQ(PoolingSystem::IdleCount("Gem"), 2);
    EXPECT_EQ(PoolingSystem::BusyCount("Gem"), 0);
    for (SceneObject* copy : gemCopies) EXPECT_TRUE(IsIdle(*copy, "Gem"));
    EXPECT_TRUE(PoolingSystem::Group("Gem")->SurvivesLoad());
    EXPECT_EQ(Take(gem, 2), gemCopies);  // in the order they were out
}

TEST_F(PoolingSystemTest, ReturningAnObjectThatIsNotOutFailsAndChangesNothing) {
    SceneObject& coin = Template("Coin");
    PoolingSystem::InitPool(coin, 3, false);
    // Copies go out oldest first, so afterwards the first copy has been returned, the second is
    // out and the third was never taken. That leaves two idle and one busy, which each failed
    // return must keep.
    SceneObject* returned = PoolingSystem::GetObject(coin);
    PoolingSystem::Pool(*returned);
    SceneObject* out = PoolingSystem::GetObject(coin);
    SceneObject* stranger = world.World().CreateObject("Stranger");
    // Shares the pool's name without being one of its copies, so a check by name alone would let
    // it in.
    SceneObject* lookalike = world.World().CreateObject("Coin");

    struct Case {
        const char* what;
        SceneObject* object;
    };
    for (Case c : {Case{"never taken", PoolingSystem::Group("Coin")->Child(0)},
                   Case{"already returned", returned}, Case{"the template", &coin},
                   Case{"no pool of its name", stranger}, Case{"named like a copy", lookalike}}) {
        // A try block is used instead of EXPECT_THROW because the message is examined as well: it
        // has to name the object.
        try {
            PoolingSystem::Pool(*c.object);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const PoolMissingEntryError& error) {
            EXPECT_NE(std::string(error.what()).find(c.object->Name()), std::string::npos) << c.what;
        }
        EXPECT_EQ(PoolingSystem::IdleCount("Coin"), 2) << c.what;
        EXPECT_EQ(PoolingSystem::BusyCount("Coin"), 1) << c.what;
    }
    EXPECT_TRUE(out->ActiveSelf());
}

TEST_F(PoolingSystemTest, TakingFromAMissingPoolNamesTheTemplate) {
    SceneObject& coin = Template("Coin");
    try {
        PoolingSystem::GetData(coin);
        ADD_FAILURE() << "no error";
    } catch (const PoolMissingEntryError& error) {
        EXPECT_NE(std::string(error.what()).find("\"Coin\""), std::string::npos) << error.what();
    }
    // The failed lookup must not create a pool as a side effect.
    EXPECT_FALSE(PoolingSystem::IsRegistered("Coin"));
}

TEST_F(PoolingSystemTest, InstallerCreatesThePoolsOfItsFolderOnlyWhenEnabled) {
    Template("Coin");
    world.Assets().Write("Resources/Pooling/Coin.json",
                         R"({"asset": "Pool", "fields": {"capacity": 2, "templateObject": {"template": "Templates/Coin"}}})");
    // This asset has no template. With pooling on it is reported once and does not keep the Coin
    // pool from being made.
    world.Assets().Write("Resources/Pooling/Broken.json", R"({"asset": "Pool", "fields": {"capacity": 2}})");
    for (bool usePooling : {false, true}) {
        // Sets the base capacity back to 16, so each round starts from the same state and shows
        // what its own installer changed.
        PoolingSystem::Reset();
        world.Assets().Write("Scenes/Pools.json", std::string(R"({"objects": [{"name": "Installers", "components": [
            {"type": "PoolInstaller", "fields": {"usePooling": )") + (usePooling ? "true" : "false") +
                                                        R"(, "baseCapacity": 5}}]}]})");
        Engine::Log::LogCapture log;
        ASSERT_TRUE(world.World().LoadSceneFile(world.Assets().Path() / "Scenes/Pools.json"));
        world.Frame();
        EXPECT_EQ(PoolingSystem::IsRegistered("Coin"), usePooling);
        // The asset's own capacity of 2 wins over the installer's base capacity of 5, which is
        // meant for pools that give none.
        EXPECT_EQ(PoolingSystem::IdleCount("Coin"), usePooling ? 2 : 0);
        EXPECT_EQ(PoolingSystem::BaseCapacity(), usePooling ? 5 : 16);
        // With pooling off the faulty asset causes no message either, and the base capacity stays
        // at 16.
        EXPECT_EQ(log.Count("Pooling/Broken"), usePooling ? 1 : 0);
    }
}

}  // namespace
