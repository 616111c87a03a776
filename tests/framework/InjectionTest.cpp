/*
 * Tests how shared records are handed to systems: injection goes through the fields a system's
 * VisitFields reports and compares each with the objects in a list. Holder offers fields that
 * accept one exact class, a base class, an unrelated class or no object, plus a private one, and
 * Derived adds nothing of its own. The tests call Process directly, so no scene or installer
 * object takes part.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Registry.h"
#include "framework/GameSystem.h"
#include "framework/InjectionsInstaller.h"
#include "support/TestWorld.h"

using Tamrin::GameConfig;
using Tamrin::GameData;
using Tamrin::PlayerData;

namespace {

// A second asset class whose field must stay null, since the lists below hold no such object.
class OtherAsset : public Engine::ConfigAsset {};

// Own fields of every visibility are injected; `secret` is private to this class, so a subclass's
// injection leaves it alone.
class Holder : public Tamrin::GameSystem {
public:
    std::shared_ptr<GameConfig> ownConfig;
    std::shared_ptr<Engine::ConfigAsset> anyAsset;
    std::shared_ptr<OtherAsset> other;
    int32_t plain = 7;
    std::shared_ptr<GameConfig> Secret() const { return secret; }
    PlayerData* Player() const { return player.get(); }
    GameConfig* Config() const { return config.get(); }
    GameData* Game() const { return game.get(); }
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Tamrin::GameSystem>(*this);
        v("ownConfig", ownConfig);
        v("anyAsset", anyAsset);
        v("other", other);
        v("plain", plain);
        // The flag is what tells the injection that this field belongs to Holder alone.
        v("secret", secret, Engine::FieldFlags::Private);
    }

private:
    std::shared_ptr<GameConfig> secret;
};

class Derived : public Holder {
public:
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Holder>(*this); }
};

struct InjectionTest : ::testing::Test {
    // The error text names the class as it is registered here.
    void SetUp() override { Engine::Registry::Component<Holder>("Holder"); }
    Testing::TestWorld tw;
    // Member initialisers run in declaration order, so the world above must come first.
    Holder* holder = tw.World().CreateObject("holder")->AddComponent<Holder>();
    Derived* derived = tw.World().CreateObject("derived")->AddComponent<Derived>();
};

}  // namespace

TEST_F(InjectionTest, EveryAcceptingFieldEndsWithTheLastObjectItAccepts) {
    auto oldPlayer = std::make_shared<PlayerData>(), newPlayer = std::make_shared<PlayerData>();
    auto config = std::make_shared<GameConfig>(), extra = std::make_shared<GameConfig>();
    auto oldGame = std::make_shared<GameData>(), newGame = std::make_shared<GameData>();
    // Each kind of record appears more than once, with the one that should win placed last: extra
    // follows two entries of config.
    const std::vector<std::shared_ptr<Engine::Object>> objects = {oldPlayer, config, oldGame,
                                                                   newPlayer, config, newGame, extra};
    Tamrin::InjectionsInstaller::Process({holder, derived}, objects);

    for (Holder* h : {holder, static_cast<Holder*>(derived)}) {
        EXPECT_EQ(h->Player(), newPlayer.get());
        EXPECT_EQ(h->Game(), newGame.get());
        EXPECT_EQ(h->Config(), extra.get());
        EXPECT_EQ(h->ownConfig, extra);
        EXPECT_EQ(h->anyAsset, extra) << "a base-class field accepts a subclass's object";
        EXPECT_EQ(h->other, nullptr) << "a field that accepts nothing keeps its value";
        EXPECT_EQ(h->plain, 7);
    }
    EXPECT_EQ(holder->Secret(), extra);
    EXPECT_EQ(derived->Secret(), nullptr) << "private fields of a base class are not injected";
}

TEST_F(InjectionTest, EmptyEntryFailsAtTheFirstComparisonAndNamesItsPosition) {
    auto config = std::make_shared<GameConfig>();
    try {
        // The player field is compared first. It does not accept the config at 0 and then meets
        // the null at 1, so the error comes before the config field has had its turn.
        Tamrin::InjectionsInstaller::Process({holder}, {config, nullptr});
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Injection failed: injection entry 1 is empty (met at field 'player' of Holder on 'holder')");
    }
    EXPECT_EQ(holder->Config(), nullptr) << "stopped at the first field";
}
