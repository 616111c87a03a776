/*
 * Covers three helpers that do not depend on one another: singleton base classes for components, a
 * map of shared objects keyed by type, and access to fields, methods and constructors by name. The
 * singleton tests create and destroy components in a test world, the last one across a scene
 * reload. The reflection tests fill a static table of registrations before each test and clear it
 * afterwards, then look members up on a class and on its base.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "engine/Registry.h"
#include "framework/ReflectionExtensions.h"
#include "framework/Singleton.h"
#include "framework/TypeRepository.h"
#include "support/TestWorld.h"

using Tamrin::ReflectionExtensions;

namespace {

// Passing the class itself as template argument gives it an Instance of its own, apart from those
// of other singletons.
class Music : public Tamrin::Singleton<Music> {};
class Analytics : public Tamrin::DontDestroySingleton<Analytics> {};

TEST(Singleton, FirstLiveOneRegistersAndTheNextTakesOverOnlyAfterItIsDestroyed) {
    Testing::TestWorld tw;
    auto* first = tw.World().CreateObject("m1")->AddComponent<Music>();
    auto* second = tw.World().CreateObject("m2")->AddComponent<Music>();
    EXPECT_EQ(Music::Instance(), first);
    tw.World().Destroy(&first->Owner());
    // The second component is alive but had lost its chance when it was created, so the place
    // stays empty until a new one arrives.
    EXPECT_EQ(Music::Instance(), nullptr);
    auto* third = tw.World().CreateObject("m3")->AddComponent<Music>();
    EXPECT_EQ(Music::Instance(), third);
    EXPECT_TRUE(second->IsAlive());
}

TEST(DontDestroySingleton, LaterCopyInAReloadedSceneDestroysItselfAtCreation) {
    Engine::Registry::Component<Analytics>("Analytics");
    Testing::TestWorld tw;
    tw.Assets().Write("Scenes/A.json", R"({"objects": [{"name": "Host", "components": [{"type": "Analytics"}]}]})");
    tw.World().SetBuildScenes({"Scenes/A.json"});
    ASSERT_TRUE(tw.World().LoadSceneNow(0));
    Analytics* first = Analytics::Instance();
    ASSERT_NE(first, nullptr);
    // The first Host survives this load, and the scene file creates another beside it, whose
    // component finds the place taken.
    ASSERT_TRUE(tw.World().LoadSceneNow(0));
    EXPECT_EQ(Analytics::Instance(), first);
    int hosts = 0;
    // Adds one for each live root with that name. The IsAlive test leaves out a destroyed copy
    // that might still be listed.
    for (const auto& root : tw.World().Roots()) hosts += root->IsAlive() && root->Name() == "Host";
    EXPECT_EQ(hosts, 1);
}

struct Base {
    virtual ~Base() = default;
};
struct Left : Base {};
struct Right : Base {};

TEST(TypeRepository, EntriesAreKeyedByTheCallsTypeArgument) {
    auto shared = std::make_shared<Tamrin::TypeRepository<Base>::Map>();
    Tamrin::TypeRepository<Base> repo(shared);
    auto left = std::make_shared<Left>(), other = std::make_shared<Left>();
    EXPECT_THROW(repo.Get<Left>(), std::out_of_range);
    repo.TryCreateData<Left>(left);
    repo.TryCreateData<Left>(other);
    EXPECT_EQ(repo.Get<Left>(), left) << "TryCreateData keeps an existing entry";
    repo.OverrideData<Left>(other);
    EXPECT_EQ(repo.Get<Left>(), other);
    // No entry exists for Right, so there is nothing to replace.
    repo.OverrideData<Right>(std::make_shared<Right>());
    EXPECT_FALSE(repo.HasType<Right>()) << "OverrideData does not add";
    // The same object that began under Left now goes under Base, because the key is the written
    // type argument and not the object's own class.
    repo.TryCreateData<Base>(left);
    EXPECT_EQ(repo.Get<Base>(), left);
    EXPECT_EQ(shared->size(), 2u) << "the given map is used, not copied";
    // Removal goes by the type argument too, so a null object will do and the entry under Base
    // stays.
    repo.Remove<Left>(nullptr);
    EXPECT_FALSE(repo.HasType<Left>());
    EXPECT_TRUE(repo.HasType<Base>());
}

class Animal : public Engine::Object {
public:
    explicit Animal(std::string n = "", int32_t l = 4) : name(std::move(n)), legs(l) {}
    std::string name;
    int32_t legs;
    virtual void VisitFields(Engine::FieldVisitor& v) {
        v("name", name);
        // Flagged as private, yet still open to a lookup on an Animal itself, as the write to the
        // cat's legs shows.
        v("legs", legs, Engine::FieldFlags::Private);
    }
};
class Bird : public Animal {
public:
    Bird() : Animal("bird", 2) {}
    // Differs in type from the base field, so a lookup that picked the wrong one would fail on the
    // type as well as the value.
    std::string legs = "two";  // hides the base field of the same name
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Animal>(*this);
        v("legs", legs);
    }
};

struct ReflectionTest : ::testing::Test {
    void SetUp() override {
        ReflectionExtensions::ClearRegistrations();
        // Without this link, names registered for Animal could not be found from a Bird.
        ReflectionExtensions::RegisterBase<Bird, Animal>();
        ReflectionExtensions::RegisterStaticField(typeid(Animal), "kingdom", [] { return std::any(std::string("animalia")); });
        ReflectionExtensions::RegisterProperty(typeid(Animal), "Name", [](Engine::Object& o) {
            return std::any(static_cast<Animal&>(o).name);
        });
        ReflectionExtensions::RegisterMethod(typeid(Animal), "Walk", [](Engine::Object& o, const auto& args) {
            // The cast to Animal selects the numeric legs and not the string in Bird: 2 legs times
            // the argument 10 gives 20. An empty argument list makes at(0) throw.
            return std::any(static_cast<Animal&>(o).legs * std::any_cast<int32_t>(args.at(0)));
        });
        // The final true marks the method as private, so it is found on an Animal but not through
        // a Bird.
        ReflectionExtensions::RegisterMethod(typeid(Animal), "Hidden", [](Engine::Object&, const auto&) { return std::any(); },
                                             true);
        ReflectionExtensions::RegisterStaticMethod(typeid(Animal), "Count", [](const auto& args) {
            return std::any(static_cast<int32_t>(args.size()));
        });
        ReflectionExtensions::RegisterConstructor<Animal, std::string, int32_t>();
    }
    void TearDown() override { ReflectionExtensions::ClearRegistrations(); }
};

TEST_F(ReflectionTest, FieldsResolveOnTheClassFirstThenUpTheChain) {
    Bird bird;
    EXPECT_EQ(ReflectionExtensions::FetchField<std::string>(bird, "legs"), "two");
    EXPECT_EQ(ReflectionExtensions::FetchField<std::string>(bird, "name"), "bird");
    // A known name asked for with the wrong type gives invalid_argument, while an unknown name
    // gives out_of_range.
    EXPECT_THROW(ReflectionExtensions::FetchField<int32_t>(bird, "name"), std::invalid_argument);
    EXPECT_THROW(ReflectionExtensions::FetchField(bird, "wings"), std::out_of_range);
    Animal cat("cat");
    // The typed form returns a reference to the member, so assigning to it changes the object.
    ReflectionExtensions::FetchField<int32_t>(cat, "legs") = 3;
    EXPECT_EQ(cat.legs, 3);
    EXPECT_EQ(std::any_cast<std::string>(ReflectionExtensions::FetchField(typeid(Bird), "kingdom")), "animalia");
    EXPECT_THROW(ReflectionExtensions::FetchField(typeid(Bird), "phylum"), std::out_of_range);
}

TEST_F(ReflectionTest, PropertiesMethodsAndConstructorsByName) {
    Bird bird;
    EXPECT_EQ(std::any_cast<std::string>(ReflectionExtensions::FetchProperty(bird, "Name")), "bird");
    EXPECT_EQ(std::any_cast<int32_t>(ReflectionExtensions::CallMethod(bird, "Walk", {int32_t{10}})), 20);
    EXPECT_THROW(ReflectionExtensions::CallMethod(bird, "Hidden", {}), std::out_of_range) << "private to Animal";
    Animal cat;
    EXPECT_NO_THROW(ReflectionExtensions::CallMethod(cat, "Hidden", {}));
    EXPECT_EQ(std::any_cast<int32_t>(ReflectionExtensions::CallMethod(typeid(Animal), "Count", {1, 2, 3})), 3);
    // The property needs an object to read from, so a lookup by type alone does not see it.
    EXPECT_THROW(ReflectionExtensions::FetchProperty(typeid(Animal), "Name"), std::out_of_range) << "not static";

    auto made = std::dynamic_pointer_cast<Animal>(
        ReflectionExtensions::CreateInstance(typeid(Animal), {std::string("dog"), int32_t{4}}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "dog");
    // Arguments are matched by exact type: 4.0 is a double and fits no registered constructor. An
    // empty any has no type to match, which is reported as a different error.
    EXPECT_THROW(ReflectionExtensions::CreateInstance(typeid(Animal), {std::string("dog"), 4.0}), std::out_of_range);
    EXPECT_THROW(ReflectionExtensions::CreateInstance(typeid(Animal), {std::any(), int32_t{4}}), std::invalid_argument);
}

}  // namespace
