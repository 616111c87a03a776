/*
 * Checks how a player's money is floored, added up and announced, first on a bare PlayerData and
 * then through a loading scene that runs MoneyCountSystem. A listener on the shared signal
 * collects the announced values in order, and the tests compare them with what ends up stored.
 * Since the signal outlives the single case, a listener has to be in place before the write it
 * should hear and gone before the next one is made.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/PreferenceStore.h"
#include "engine/Ui.h"
#include "records/MoneyCountChangedSignal.h"
#include "records/PlayerData.h"
#include "services/PlayerDataInstaller.h"

namespace {

using namespace GameTest;

// Listens beside whatever the test scene registers, and stops listening with the test.
class Announcements {
public:
    Announcements() {
        // The callback holds `this`, so the object must stay where it was built until its listener
        // is removed.
        Signal().AddListener([this](int32_t v) { values.push_back(v); }, 0);
    }
    // Clears the whole signal, including listeners that others have added.
    ~Announcements() { Signal().RemoveAllListeners(); }
    static MoneyCountChangedSignal& Signal() {
        return Engine::Signals::Get<MoneyCountChangedSignal>();
    }
    std::vector<int32_t> values;
};

// Values of zero or below are stored as 1000 but announced unchanged: -50 is heard as -50.
TEST(PlayerDataMoney, SetterFloorsTheStoredValueAndAnnouncesTheOnePassedIn) {
    struct Case {
        int32_t written;
        int32_t stored;
    } cases[] = {{0, 1000}, {1, 1}, {-50, 1000}, {640, 640}, {INT_MIN, 1000}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        Tamrin::PlayerData player;
        Announcements heard;
        player.moneyCount(c.written);
        EXPECT_EQ(player.moneyCount(), c.stored) << c.written;
        EXPECT_EQ(heard.values, std::vector<int32_t>{c.written});
    }
}

TEST(PlayerDataMoney, AddingSaturatesAtTheInt32Limits) {
    struct Case {
        int32_t before;
        int64_t amount;
        // The sum clamped to 32 bits but not yet floored: 100 - 150 is announced as -50 and stored
        // as 1000.
        int32_t announced;
        int32_t stored;
    } cases[] = {
        {950, 300, 1250, 1250},
        {1000, -50, 950, 950},
        {INT_MAX - 10, 100, INT_MAX, INT_MAX},        // a sale past the maximum
        {5, 3 * int64_t{INT_MAX}, INT_MAX, INT_MAX},  // the offer item's triple price
        {100, -150, -50, 1000},
        {1, int64_t{INT_MIN} - 5, INT_MIN, 1000},
        {7, INT64_MIN, INT_MIN, 1000},  // the 64-bit sum itself must not overflow either
        {7, INT64_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.amount);
        Tamrin::PlayerData player;
        player.moneyCount(c.before);
        // Created after the starting money is set, so only AddMoney's announcement is collected.
        Announcements heard;
        player.AddMoney(c.amount);
        EXPECT_EQ(heard.values, std::vector<int32_t>{c.announced});
        EXPECT_EQ(player.moneyCount(), c.stored);
    }
}

class MoneyCountSystemTest : public GameFixture {
protected:
    // Loading holds a probe first (it starts recording before the money system runs), then the
    // money system; the label is an object of its own.
    void LoadWithStoredRecord(const std::string& record) {
        // An empty record leaves the store as it is, so the first-run case has to come before
        // those that write one.
        if (!record.empty())
            tw.World().GetPrefs().SetString(Tamrin::PlayerDataInstaller::saveKey, record);
        InitProbe::onInit = [this] { heard = std::make_unique<Announcements>(); };
        SceneOptions options;
        options.extraObjects = R"({"name": "Money", "components": [{"type": "Text"},
                       {"type": "MoneyCountUI", "fields": {"_count": {"ref": "money"}}}], "id": "money"})";
        Load(Scene({State(EGamestate::Loading, {System("InitProbe"), System("MoneyCountSystem")})},
                   EGamestate::Loading, options));
    }
    std::string Label() { return Get<Engine::Text>("Money")->text; }
    std::unique_ptr<Announcements> heard;
};

TEST_F(MoneyCountSystemTest, RoundStartFloorsAnnouncesAndRecordsTheMoney) {
    struct Case {
        const char* stored;
        std::vector<int32_t> announced;
        int32_t money;
    } cases[] = {
        {"", {1000, 1000}, 1000},  // first run: the floor announces, then the round start
        {R"({"_moneyCount":640})", {640}, 640},
        {R"({"_moneyCount":-20})", {1000, 1000}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LoadWithStoredRecord(c.stored);
        ASSERT_NE(heard, nullptr);
        EXPECT_EQ(heard->values, c.announced);
        EXPECT_EQ(Player().moneyCount(), c.money);
        EXPECT_EQ(Game().initMoneyCount, c.money);
        EXPECT_EQ(Label(), std::to_string(c.money));
        // Must go before the next load: assigning over a live listener would build the new one
        // first, and the old one's destructor would then remove both.
        heard.reset();
    }
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

}  // namespace
