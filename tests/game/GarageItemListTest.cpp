/*
 * Checks how the item catalogue fills its good, bad and combined lists from two template folders.
 * Each test writes a catalogue asset naming the folders, calls the list's Load() and compares item
 * names in order. The fixture's Lamp, Vase, Box and Can are the base stock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"

namespace {

class GarageItemListTest : public GameTest::GameFixture {
protected:
    // Only fetches the asset; the tests call Load() on the result before they look at its lists.
    std::shared_ptr<GarageItemList> Catalogue(const std::string& good, const std::string& bad) {
        tw.Assets().Write("Resources/Catalogue.json",
                          R"({"asset": "GarageItemList", "fields": {"_goodItemsPath": ")" + good +
                              R"(", "_badItemsPath": ")" + bad + R"("}})");
        return tw.World().GetResources().Load<GarageItemList>("Catalogue");
    }
    static std::vector<std::string> Names(const std::vector<Engine::Ref<GarageItem>>& items) {
        std::vector<std::string> names;
        // An empty reference becomes a visible name, so it fails the comparison instead of being
        // dereferenced.
        for (const auto& item : items) names.push_back(item ? item->Owner().Name() : "<empty>");
        return names;
    }
};

TEST_F(GarageItemListTest, LoadsTheItemTemplatesOfBothFoldersSortedByPath) {
    WriteItem("Items/Good/Sub/Amber", {"Amber", 400});  // subfolders count
    tw.Assets().Write("Resources/Items/Good/Poster.json",
                      R"({"template": {"name": "Poster"}})");  // no item
    tw.Assets().Write("Resources/Items/Good/Prices.json",
                      R"({"asset": "GameConfig", "fields": {}})");  // no template
    std::shared_ptr<GarageItemList> list = Catalogue("Items/Good", "Items/Bad");
    ASSERT_NE(list, nullptr);
    for (int call = 0; call < 2; ++call) {  // a second Load replaces the lists
        list->Load();
        // Sorting uses the path, not the item name: "Items/Good/Sub/Amber" falls between
        // ".../Lamp" and ".../Vase", whereas by name Amber would come first. allItems() is the
        // good list followed by the bad one, not sorted again.
        EXPECT_EQ(Names(list->goodItems()), (std::vector<std::string>{"Lamp", "Amber", "Vase"}));
        EXPECT_EQ(Names(list->badItems()), (std::vector<std::string>{"Box", "Can"}));
        EXPECT_EQ(Names(list->allItems()),
                  (std::vector<std::string>{"Lamp", "Amber", "Vase", "Box", "Can"}));
    }
    EXPECT_TRUE(list->goodItems()[0]->Owner().IsDormant())
        << "the templates themselves, not copies";
    // Poster and Prices must be skipped without an error. The message after << is evaluated only
    // when the check fails, so [0] is not read on an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST_F(GarageItemListTest, FolderWithoutItemsGivesAnEmptyList) {
    std::shared_ptr<GarageItemList> list = Catalogue("Items/Nothing", "Items/Bad");
    list->Load();
    EXPECT_TRUE(list->goodItems().empty());
    EXPECT_EQ(Names(list->allItems()), (std::vector<std::string>{"Box", "Can"}));
    // A folder that holds no templates counts as a valid setup, unlike a path that was never set,
    // which the next test expects to be reported.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

TEST_F(GarageItemListTest, UnsetFolderIsReportedInsteadOfLoadingEveryTemplate) {
    std::shared_ptr<GarageItemList> list = Catalogue("Items/Good", "");
    list->Load();
    EXPECT_EQ(Names(list->goodItems()), (std::vector<std::string>{"Lamp", "Vase"}));
    EXPECT_TRUE(list->badItems().empty());
    // Comparing the whole vector checks both the text and that nothing else was logged.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                "GarageItemList: _badItemsPath is not set; that list stays empty"});
}

}  // namespace
