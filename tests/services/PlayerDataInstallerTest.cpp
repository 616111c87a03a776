/*
 * Tests how a player record travels between the preference store and the running game. A frame
 * runs the installer's Start, which reads the text under saveKey into a record and shares that
 * record through Bootstrap; Bootstrap::SaveGame later writes it back as JSON. Because Bootstrap's
 * state is static, it is reset around each test, and again for each case of the test that starts
 * several installers. The last tests use SaveExtension directly, without an installer.
 */
#include "services/PlayerDataInstaller.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "framework/Bootstrap.h"
#include "services/SaveExtension.h"
#include "support/TestWorld.h"

using Tamrin::Bootstrap;
using Tamrin::PlayerData;
using Tamrin::PlayerDataInstaller;

namespace {

// Compared as exact text, so member order and the absence of spaces are part of what is tested.
// Adding or reordering a saved field means changing this string too.
constexpr const char* kFreshText =
    R"({"_moneyCount":0,"offer":{"itemID":0,"reset":false},"showIntro":false,"showTutorial":false})";

class PlayerDataInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bootstrap::ResetForTests();
        Engine::Log::SetConsole(false);
        // The store has to be in place before Start(), since the installer reads it on its first
        // frame.
        world.World().SetPrefs(std::make_unique<Engine::PreferenceStore>(world.Assets().Path() / "prefs.db"));
    }
    void TearDown() override { Bootstrap::ResetForTests(); }

    Engine::PreferenceStore& Prefs() { return world.World().GetPrefs(); }
    std::string Stored() { return Prefs().GetString(PlayerDataInstaller::saveKey, "<none>"); }

    // A scene start: the installer's Start loads the record and subscribes to the save event.
    PlayerData& Start() {
        installer = world.World().CreateObject("Installers")->AddComponent<PlayerDataInstaller>();
        world.Frame();
        EXPECT_TRUE(installer->Data());
        return *installer->Data();
    }

    static void ExpectFresh(const PlayerData& record) {
        EXPECT_EQ(record.moneyCount(), 0);
        EXPECT_EQ(record.offer.itemID, 0);
        EXPECT_FALSE(record.offer.reset);
        EXPECT_FALSE(record.showIntro);
        EXPECT_FALSE(record.showTutorial);
    }

    Testing::TestWorld world;
    // Set by the latest Start(). A test that starts more than once must destroy the owner itself
    // before the pointer is overwritten.
    PlayerDataInstaller* installer = nullptr;
};

TEST_F(PlayerDataInstallerTest, AnEmptyStoreGivesAFreshRecordAndNothingIsWrittenUntilASave) {
    PlayerData& record = Start();
    ExpectFresh(record);
    EXPECT_FALSE(Prefs().HasKey(PlayerDataInstaller::saveKey));
    // An assert rather than an expect, because back() on an empty list is undefined behaviour.
    ASSERT_FALSE(Bootstrap::itemsToInject.empty());
    EXPECT_EQ(Bootstrap::itemsToInject.back().get(), &record) << "the live record is shared, not copied";

    Bootstrap::SaveGame();
    EXPECT_EQ(Stored(), kFreshText);
}

TEST_F(PlayerDataInstallerTest, MissingMembersKeepTheirFreshValues) {
    Prefs().SetString(PlayerDataInstaller::saveKey, R"({"_moneyCount":250})");
    PlayerData& record = Start();
    EXPECT_EQ(record.moneyCount(), 250);
    EXPECT_EQ(record.offer.itemID, 0);
    EXPECT_FALSE(record.offer.reset);
    EXPECT_FALSE(record.showIntro);
    EXPECT_FALSE(record.showTutorial);
}

TEST_F(PlayerDataInstallerTest, SavesTheCompactFormAndTheSameTextTwice) {
    // The input has spaces, an unknown member, and neither offer nor showIntro. The save below
    // drops the unknown member, fills in the missing ones and removes the spaces.
    Prefs().SetString(PlayerDataInstaller::saveKey, R"({"_moneyCount":0, "unknown": [1, 2], "showTutorial": true})");
    PlayerData& record = Start();
    EXPECT_EQ(record.moneyCount(), 0) << "loading bypasses the money floor";
    EXPECT_TRUE(record.showTutorial);

    // Writing 0 through the setter stores 1000, which is the value seen in the saved text, whereas
    // the 0 that came from loading stayed 0.
    record.moneyCount(0);  // the setter floors at the write
    Bootstrap::SaveGame();
    const std::string first = Stored();
    EXPECT_EQ(first, R"({"_moneyCount":1000,"offer":{"itemID":0,"reset":false},"showIntro":false,"showTutorial":true})");
    Bootstrap::SaveGame();
    EXPECT_EQ(Stored(), first);
}

// Whatever is stored, the game gets a working record, one error line says so, and the next
// save writes a sound entry.
TEST_F(PlayerDataInstallerTest, ABadStoredTextFallsBackToAFreshRecordAndIsRepairedAtTheNextSave) {
    using namespace std::string_literals;
    // Several cases hold a readable value, such as 250, before or beside the bad part. A loader
    // that kept what it had read up to the error would leave that value behind, and ExpectFresh
    // would catch it.
    const std::string cases[] = {
        "not json at all",
        R"({"_moneyCount":"lots","showIntro":true})",
        R"({"_moneyCount":250,"offer":{"itemID")",
        R"({"_moneyCount":99999999999})",
        R"({"_moneyCount":1e400})",
        R"({"offer":5})",
        R"({"showIntro":1})",
        "[1,2,3]",
        "null",
        "",
        "{\"_moneyCount\":250}\0garbage"s,  // a valid document, then bytes the parser would not see
        R"({"_moneyCount":250} {"_moneyCount":9})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Each pass subscribes a new installer to the static save event. Without the reset the
        // handlers would add up and the count of 1 below would fail.
        Bootstrap::ResetForTests();
        Prefs().SetString(PlayerDataInstaller::saveKey, text);
        // Created before Start() so that it sees the load error, and anew in each pass so that the
        // expected count is one per case.
        Engine::Log::LogCapture log;
        PlayerData& record = Start();
        ExpectFresh(record);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("saveKey"), std::string::npos) << log.Errors()[0];
        EXPECT_EQ(Bootstrap::OnSaveEvent.HandlerCount(), 1u) << "still subscribed";

        Bootstrap::SaveGame();
        EXPECT_EQ(Stored(), kFreshText);
        world.World().Destroy(&installer->Owner());
        world.Frame();
    }
}

// Checked both with no entry and with one: the record is filled in place and the same reference
// comes back. The 5 also shows that loading does not raise small amounts to the setter's floor.
TEST_F(PlayerDataInstallerTest, OverrideReturnsTheObjectItWasGiven) {
    PlayerData record;
    EXPECT_EQ(&Tamrin::SaveExtension<PlayerData>::Override("saveKey", record), &record);
    Prefs().SetString("saveKey", R"({"_moneyCount":5})");
    EXPECT_EQ(&Tamrin::SaveExtension<PlayerData>::Override("saveKey", record), &record);
    EXPECT_EQ(record.moneyCount(), 5);
}

// The default volume of 7 differs from the 1 of the fallback and the 3 of the saved record, so a
// loaded value tells which of them it came from.
struct Settings {
    int32_t volume = 7;
    std::string name = "default";
    // The names given here become the JSON keys, and the order of the calls sets their order in
    // the saved text.
    void VisitFields(Engine::FieldVisitor& v) {
        v("volume", volume);
        v("name", name);
    }
};

TEST_F(PlayerDataInstallerTest, SaveExtensionStoresAnyRecordAndLoadsANewOne) {
    using Store = Tamrin::SaveExtension<Settings>;
    Settings fallback;
    fallback.volume = 1;
    EXPECT_EQ(Store::Load("settings", fallback).volume, 1) << "no entry: the default";

    Settings saved;
    saved.volume = 3;
    saved.name = "loud";
    Store::Save(saved, "settings");
    EXPECT_EQ(Prefs().GetString("settings", ""), R"({"volume":3,"name":"loud"})");
    Settings loaded = Store::Load("settings", fallback);
    EXPECT_EQ(loaded.volume, 3);
    EXPECT_EQ(loaded.name, "loud");

    Prefs().SetString("settings", "{broken");
    Engine::Log::LogCapture log;
    // The result must be the fallback's 1, not the 3 that was stored earlier nor the 7 of a newly
    // built Settings.
    EXPECT_EQ(Store::Load("settings", fallback).volume, 1);
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
