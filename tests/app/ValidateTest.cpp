/*
 * Checks the scene validator by breaking one thing at a time in a copy of the shipped assets.
 * Fixture copies the scene and its resources to a temporary folder, Edit changes or removes one
 * file there, and Lines runs the validator and formats its findings. The helpers before the tests
 * find the object, component or fields that an edit touches. The table test takes a new Fixture
 * for each case and looks for a fragment of the expected line, while the first test asks that the
 * unedited copy gives no findings at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Types.h"
#include "app/validate/Validate.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The build passes the source tree's assets folder in as a macro. The tests read from it, and
// their edits go to the Fixture's copy.
const fs::path kShipped = GA_SOURCE_ASSETS;
constexpr const char* kScene = "Scenes/Game.json";

// The shipped scene and its resources, in a folder of the test's own where one field can change.
class Fixture {
public:
    // RegisterAllTypes has to bear repeated calls, since the table test builds one Fixture per
    // case in the same process. Scenes is created first because copy_file makes no parent folders;
    // the recursive copy creates Resources itself.
    Fixture() {
        App::RegisterAllTypes();
        fs::create_directories(dir_.Path() / "Scenes");
        fs::copy_file(kShipped / kScene, dir_.Path() / kScene);
        fs::copy(kShipped / "Resources", dir_.Path() / "Resources", fs::copy_options::recursive);
    }
    const fs::path& Root() const { return dir_.Path(); }
    // No change: the file goes.
    void Edit(const std::string& file, const std::function<void(Json&)>& change) const {
        // An empty std::function tests false; the case of the missing Settings asset passes
        // nullptr to get here.
        if (!change) {
            fs::remove(Root() / file);
            return;
        }
        Json j;
        {
            // The inner block closes the input before the same file is opened again for writing.
            // The ordered JSON type keeps the keys in file order, so apart from layout the
            // rewritten file differs just by the edit.
            std::ifstream in(Root() / file);
            j = Json::parse(in);
        }
        change(j);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the validator reads it.
        std::ofstream(Root() / file) << j.dump(1);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        // Validation runs anew on each call, so Lines sees earlier edits. The loop holds a
        // reference to a member of the returned report, which keeps the whole report alive until
        // the loop ends.
        for (const App::Finding& f : App::ValidateScene(Root(), kScene).findings)
            lines.push_back(App::FormatFinding(f));
        return lines;
    }

private:
    Testing::TempDir dir_;
};

// The object at a path of names through "objects" and "children".
Json& At(Json& scene, const std::string& path) {
    Json* list = &scene["objects"];
    Json* found = nullptr;
    size_t start = 0;
    // For "States/Loading", 14 characters long, the first pass takes "States" and sets start to 7;
    // the second finds no slash, takes "Loading" and sets start to 15, which ends the loop. An
    // empty path still makes one pass, looking for an empty name.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        found = nullptr;
        // There is no break, so among siblings of the same name the last one is taken.
        for (Json& o : *list)
            if (o.value("name", "") == name) found = &o;
        if (!found) throw std::runtime_error("no object " + path);
        start = end + 1;
        // The test skips this step after the last name, so the object found gets no "children" key
        // it did not have. For an inner object without children, operator[] adds a null; looping
        // over it finds nothing, and the next name ends in the throw.
        if (start <= path.size()) list = &(*found)["children"];
    }
    // The reference points into the parsed scene, so it must not be used after an insert or erase
    // in an array that holds the object.
    return *found;
}

// Gives the fields of the first component of that type, by reference, so that an assignment
// changes the file's JSON. Throwing on a missing type makes a case fail when its target is gone,
// instead of validating an unedited file.
Json& Fields(Json& object, const std::string& type) {
    for (Json& c : object["components"])
        if (c["type"] == type) return c["fields"];
    throw std::runtime_error("no component " + type);
}

void WithoutComponent(Json& object, const std::string& type) {
    Json& components = object["components"];
    // Erasing shifts the later elements down, so the loop returns at once and removes just the
    // first match.
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]["type"] == type) return components.erase(i);
    throw std::runtime_error("no component " + type);
}

// Resource files hold a single object under "template", where a scene has a list under "objects",
// so no path is needed here.
Json& TemplateFields(Json& file, const std::string& type) {
    return Fields(file["template"], type);
}

// The fragment must lie within a single line; text spread over two findings does not count.
bool Has(const std::vector<std::string>& lines, const std::string& expected) {
    for (const std::string& line : lines)
        if (line.find(expected) != std::string::npos) return true;
    return false;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

TEST(Validate, ShippedSceneIsClean) {
    Fixture fixture;
    // Joined gives an empty string when there are no findings, and comparing strings makes a
    // failure print the unwanted lines.
    EXPECT_EQ(Joined(fixture.Lines()), "");
}

struct BrokenCase {
    const char* name;
    const char* file;
    // Gets the parsed JSON of file to alter in place; a null one makes Edit delete the file.
    std::function<void(Json&)> change;
    const char* expected;  // a fragment of one line of the report
};

TEST(Validate, EachRuleCatchesItsFixture) {
    // Some edits reach components, children or templates by position, so reordering the shipped
    // assets can break a case without any change in the validator. A fragment may leave out the
    // leading "error:" or "warning:", and such a case does not check the severity.
    const BrokenCase cases[] = {
        {"too few good candidates", "Resources/Garages/Storage.json",
         [](Json& j) { TemplateFields(j, "Garage")["_goodItemsCondition"] = 1.0; },
         "error: Resources/Garages/Storage.json: StorageUnit [Garage]._itemsRoot: 6 good items "
         "wanted, but only 5"},
        {"too few bad candidates", "Resources/Garages/Storage.json",
         [](Json& j) {
             TemplateFields(j, "Garage")["_goodItemsCondition"] = 0.0;
             // A good share of 0 makes all the items bad. The message counts 6 bad candidates, so
             // the count has to be 7 to ask for one too many.
             TemplateFields(j, "Garage")["_itemsCount"] = 7;
         },
         "error: Resources/Garages/Storage.json: StorageUnit [Garage]._itemsRoot: 7 bad items "
         "wanted, but only 6"},
        {"share above 1", "Resources/Garages/Barn.json",
         [](Json& j) { TemplateFields(j, "Garage")["_goodItemsCondition"] = 1.5; },
         "[Garage]._goodItemsCondition: 1.5 is outside 0..1"},
        {"more bots than bidder panels", kScene,
         [](Json& j) {
             // One more than the 3 bidder panels that the message reports, so the case sits right
             // at the limit.
             Fields(At(j, "States/Loading/Bot Loading System"), "BotLoadingSystem")["_botCount"] =
                 4;
         },
         "error: Scenes/Game.json: States/Loading/Bot Loading System [BotLoadingSystem]._botCount: "
         "4 bots, but "
         "Canvas/Auction/Content/Bidders has only 3 bidder panels"},
        {"more sales than a garage shows", kScene,
         [](Json& j) {
             Fields(At(j, "States/Selling/Item Select System"),
                    "ItemSelectSystem")["_maxSelectedItemCount"] = 7;
         },
         "States/Selling/Item Select System [ItemSelectSystem]._maxSelectedItemCount: 7 sales, but "
         "Resources/Garages/Storage.json shows only 6 items"},
        {"value range 0", kScene,
         [](Json& j) { Fields(At(j, "Canvas/Purchase"), "GarageResultScreen")["_valueRange"] = 0; },
         "error: Scenes/Game.json: Canvas/Purchase [GarageResultScreen]._valueRange: 0:"},
        {"money after the garage loading", kScene,
         [](Json& j) {
             Json& children = At(j, "States/Loading")["children"];
             // A copy, not a reference: the erase below shifts the array, and a reference to its
             // first element would then show another child.
             Json money = children[0];
             children.erase(0);
             children.push_back(money);
         },
         "error: Scenes/Game.json: States/Loading/Money System [MoneyCountSystem]: comes after the "
         "garage loading"},
        {"garage cost before the garage loading", kScene,
         [](Json& j) {
             Json& children = At(j, "States/Loading")["children"];
             // Copied before the erase for the same reason as in the case above, this time to move
             // the last child to the front.
             Json cost = children.back();
             children.erase(children.size() - 1);
             children.insert(children.begin(), cost);
         },
         "States/Loading/Garage Cost System [GarageCostUISystem]: comes before the garage loading"},
        {"start order without the intro", kScene,
         [](Json& j) {
             Fields(At(j, "Installers"), "GameStateInstaller")["firstGameState"] = "Loading";
         },
         "error: Scenes/Game.json: Installers [GameStateInstaller].firstGameState: the start order "
         "begins with "
         "Loading, not Intro"},
        {"an unreachable state", kScene,
         [](Json& j) {
             // The edit is made on Garage Choice but the error is reported on Auction: with these
             // transitions emptied, no path leads to Bid any more.
             Fields(At(j, "States/Garage Choice"), "GameStateSetuper")["allowedTransitions"] =
                 Json::array();
         },
         "error: Scenes/Game.json: States/Auction [GameStateSetuper].type: Bid is unreachable"},
        {"an item without a collider", "Resources/Items/Good/Safe.json",
         [](Json& j) { j["template"]["components"].erase(2); },
         "error: Resources/Items/Good/Safe.json: Safe [GarageItem]: the item has no collider"},
        {"an item worth nothing", "Resources/Items/Bad/OldTyre.json",
         [](Json& j) { TemplateFields(j, "GarageItem")["_cost"] = 0; },
         "error: Resources/Items/Bad/OldTyre.json: OldTyre [GarageItem]._cost: 0:"},
        {"an effect with more particles than any needs", "Resources/Effects/Confetti.json",
         [](Json& j) { TemplateFields(j, "ParticleEffect")["maxParticles"] = 2147483647; },
         "Resources/Effects/Confetti.json: Confetti [ParticleEffect].maxParticles: 2147483647 is outside 0..10000"},
        {"an empty good catalogue", "Resources/ItemList.json",
         [](Json& j) { j["fields"]["_goodItemsPath"] = "Items/Gone"; },
         "GameConfig.itemList._goodItemsPath: \"Items/Gone\": the good catalogue that offer.itemID "
         "indexes is empty"},
        {"a screen without a state", kScene,
         [](Json& j) {
             Json& states = At(j, "States")["children"];
             // Takes away the last child of States. The expected line names the Result screen, so
             // the case relies on the Result state being last.
             states.erase(states.size() - 1);
         },
         "error: Scenes/Game.json: Canvas/Result [ResultScreen].type: a screen without a state"},
        {"a missing Settings asset", "Resources/Settings.json", nullptr,
         "error: Resources/Settings.json: the session client's Settings asset is missing"},
        {"an empty Url", "Resources/Settings.json", [](Json& j) { j["fields"]["Url"] = ""; },
         "error: Resources/Settings.json: Settings.Url: is empty"},
        {"a state without its system's screen", kScene,
         [](Json& j) { At(j, "Canvas/Garage Choice")["active"] = false; },
         "error: Scenes/Game.json: States/Garage Choice/Garage Select System "
         "[GarageSelectSystem].screen: state "
         "GarageSelecting has no screen for this system"},
        {"no injections installer", kScene,
         [](Json& j) { WithoutComponent(At(j, "Installers"), "InjectionsInstaller"); },
         "error: Scenes/Game.json: States/Auction/Bid System [BidSystem]: needs PlayerData and "
         "GameData, but the scene has no InjectionsInstaller, so no system gets a record"},
        {"no player data installer", kScene,
         [](Json& j) { WithoutComponent(At(j, "Installers"), "PlayerDataInstaller"); },
         "error: Scenes/Game.json: States/Intro/Intro System [IntroSystem]: needs PlayerData, "
         "which no installer of the scene provides"},
        {"a button nobody listens to", kScene,
         [](Json& j) {
             // Removes the reference and leaves the button itself in the scene, which is reported
             // as a warning and not as an error.
             Fields(At(j, "Canvas/Garage Choice"), "GarageSelectingScreen").erase("_pass");
         },
         "warning: Scenes/Game.json: Canvas/Garage Choice/Content/Pass [Button]: no component "
         "refers to this button"},
        {"an unused garage template", kScene,
         [](Json& j) {
             // Index 2 is the barn in the shipped list, as the expected line shows. Its file stays
             // in Resources, so it is found there with no round using it.
             Fields(At(j, "States/Loading/Garage Loading System"),
                    "GarageLoadingSystem")["_garageTemplates"]
                 .erase(2);
         },
         "warning: Resources/Garages/Barn.json: OldBarn [Garage]: a garage template that no round "
         "uses"},
        {"two items passing through each other", "Resources/Garages/Storage.json",
         [](Json& j) {
             // The indexes must lead to the electric guitar among the garage's items; the expected
             // line names both it and the cabinet, so another item moved by mistake would not
             // match.
             Json& guitar = j["template"]["children"][3]["children"][1];
             guitar["position"] = Json::array({-1.2, 0, 2.9});  // into the arcade cabinet
         },
         "warning: Resources/Garages/Storage.json: StorageUnit [Garage]: the colliders of "
         "StorageUnit/Items/ArcadeCabinet and StorageUnit/Items/ElectricGuitar overlap by"},
        {"a good item that is never shown", "Resources/Garages/Suburban.json",
         [](Json& j) { TemplateFields(j, "Garage")["_goodItemsCondition"] = 0.0; },
         "warning: Resources/Garages/Suburban.json: SuburbanGarage [Garage]._goodItemsCondition: "
         "no good item is ever shown"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that one edit cannot cause or hide the findings of the
        // next.
        Fixture fixture;
        fixture.Edit(c.file, c.change);
        const std::vector<std::string> lines = fixture.Lines();
        // Other findings are allowed, since one edit may break several rules; on failure the whole
        // report is printed.
        EXPECT_TRUE(Has(lines, c.expected)) << "expected: " << c.expected << "\ngot:\n"
                                            << Joined(lines);
    }
}

TEST(Validate, ABrokenSceneFileIsOneErrorNamingIt) {
    Fixture fixture;
    // Replaces the scene with one whose component type does not exist. The stream closes at the
    // end of the statement, before ValidateScene opens the file.
    std::ofstream(fixture.Root() / kScene)
        << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
    App::ValidationReport report = App::ValidateScene(fixture.Root(), kScene);
    // Fatal, because the check below reads the first finding and would go out of bounds on an
    // empty list.
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.Errors(), 1);
    EXPECT_NE(App::FormatFinding(report.findings[0]).find("Game.json"), std::string::npos);
    std::ostringstream out;
    EXPECT_EQ(App::PrintReport(report, kScene, out), 1);
    // The summary must use the singular for one error and the plural for none, so "1 error, 0
    // warnings" covers both forms.
    EXPECT_NE(out.str().find("Scenes/Game.json: 1 error, 0 warnings"), std::string::npos);
}

}  // namespace
