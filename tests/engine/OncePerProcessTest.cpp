#include "engine/OncePerProcess.h"

#include <gtest/gtest.h>

#include "engine/Registry.h"
#include "support/TestWorld.h"

namespace {

class Service : public Engine::OncePerProcess<Service> {
public:
    static inline int starts = 0;
    void Awake() override { Claim(); }
    void Claim() {
        if (ClaimInstance()) ++starts;
    }
};

// The first one starts once however often it claims again; the copy of every reload removes its
// own object; once the first is gone, the next one to wake takes over.
TEST(OncePerProcess, TheFirstSurvivesReloadsAndCopiesRemoveThemselves) {
    Engine::Registry::Component<Service>("OnceService");
    Service::ResetForTests();
    Service::starts = 0;
    Testing::TestWorld tw;
    tw.Assets().Write("Scenes/Boot.json", R"({"objects": [{"name": "Services", "components": [{"type": "OnceService"}]}]})");
    tw.World().SetBuildScenes({"Scenes/Boot.json"});
    ASSERT_TRUE(tw.World().LoadSceneNow(0));
    Service* first = Service::instance.Get();
    ASSERT_NE(first, nullptr);
    first->Claim();
    for (int reload = 0; reload < 2; ++reload) ASSERT_TRUE(tw.World().LoadSceneNow(0));
    EXPECT_EQ(Service::instance.Get(), first);
    EXPECT_EQ(Service::starts, 1);
    int hosts = 0;
    for (const auto& root : tw.World().Roots()) hosts += root->IsAlive() && root->Name() == "Services";
    EXPECT_EQ(hosts, 1);

    tw.World().Destroy(&first->Owner());
    EXPECT_FALSE(Service::instance);
    ASSERT_TRUE(tw.World().LoadSceneNow(0));
    EXPECT_NE(Service::instance.Get(), nullptr);
    EXPECT_EQ(Service::starts, 2);
    Service::ResetForTests();
}

}  // namespace
