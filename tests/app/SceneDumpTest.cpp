/*
 * Checks the JSON that App::DumpObject and App::DumpRoots print for a scene, then uses that text
 * as a fingerprint to compare whole scenes. The first tests build objects by hand and look at
 * single fields. The later ones load the shipped scene files in two ways, dump both results depth
 * first and compare them line by line. Since the lines are matched by index, both walks must visit
 * parents and children in the same order.
 */
#include "app/SceneDump.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"
#include "app/Types.h"
#include "engine/Camera.h"
#include "engine/detail/SceneFiles.h"
#include "engine/Ui.h"
#include "framework/Bootstrap.h"

namespace {

using nlohmann::json;

TEST(SceneDump, ShowsFlagsPoseChildrenAndFields) {
    App::RegisterAllTypes();
    Testing::TestWorld test;
    Engine::World& world = test.World();
    Engine::SceneObject* panel = world.CreateObject("Panel");
    // The label's dump should give its world position, so this offset is added to the label's own:
    // 10 + 0.5 makes 10.5.
    panel->GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    Engine::SceneObject* label = world.CreateObject("Label", panel);
    label->GetTransform().SetLocalPosition({0.5f, -2.0f, 0.1f});
    auto* text = label->AddComponent<Engine::Text>();
    // The quotes inside the text must be escaped in the dump, or parsing it back would fail.
    text->text = "Bid \"$100\"";
    text->fontSize = 36.0f;
    text->SetEnabled(false);
    world.CreateObject("Hidden", panel)->SetActive(false);
    // Only the parent is switched off: the label keeps activeSelf true but is no longer active in
    // the hierarchy.
    panel->SetActive(false);

    std::string line, error;
    ASSERT_TRUE(App::DumpObject(world, "Panel/Label", line, error)) << error;
    // Readers split the output by lines, so a dump may not hold a line break.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    json dump = json::parse(line);
    EXPECT_EQ(dump["name"], "Label");
    EXPECT_EQ(dump["activeSelf"], true);
    EXPECT_EQ(dump["activeInHierarchy"], false);
    // The 0.1 must be printed as the short form of a float; widened to a double first, it would
    // read 0.10000000149 and not compare equal.
    EXPECT_EQ(dump["position"], json::parse("[10.5,-2,0.1]"));
    ASSERT_EQ(dump["components"].size(), 1u);
    const json& component = dump["components"][0];
    EXPECT_EQ(component["type"], "Text");
    EXPECT_EQ(component["enabled"], false);
    EXPECT_EQ(component["fields"]["text"], "Bid \"$100\"");
    EXPECT_EQ(component["fields"]["fontSize"], 36);

    ASSERT_TRUE(App::DumpObject(world, "Panel", line, error)) << error;
    dump = json::parse(line);
    EXPECT_EQ(dump["activeSelf"], false);
    // An object's own dump lists its children by name, inactive ones too; the list of roots below
    // gives just their number.
    EXPECT_EQ(dump["children"], json::parse(R"(["Label","Hidden"])"));

    ASSERT_TRUE(App::DumpObject(world, "", line, error));
    EXPECT_EQ(json::parse(line), json::parse(R"({"roots":[{"name":"Panel","activeSelf":false,
        "activeInHierarchy":false,"children":2}]})"));

    // A path that leads nowhere returns false and puts the reason in error.
    EXPECT_FALSE(App::DumpObject(world, "Panel/Nope", line, error));
    EXPECT_EQ(error, "no object at 'Panel/Nope'");
}

TEST(SceneDump, NamesEnumerators) {
    App::RegisterAllTypes();
    Testing::TestWorld test;
    Engine::SceneObject* crate = test.World().CreateObject("Crate");
    crate->AddComponent<Engine::MeshRenderer>()->mesh = Engine::EPrimitive::Sphere;
    // 42 is cast in on purpose as a value that no enumerator has.
    crate->AddComponent<Engine::Text>()->alignment = static_cast<Engine::EAlign>(42);
    // The components appear in the order they were added, so index 0 is the MeshRenderer and index
    // 1 the Text.
    const json fields = json::parse(App::DumpObject(*crate))["components"];
    EXPECT_EQ(fields[0]["fields"]["mesh"], "Sphere");
    EXPECT_EQ(fields[1]["fields"]["alignment"], 42) << "a value without a name stays a number";
}

// Every object of the scene, depth first, as the dump command prints it.
std::vector<std::string> DumpAll(Engine::World& world) {
    // The roots line comes first, so a difference in the number or order of roots shows up before
    // any object's own.
    std::vector<std::string> lines{App::DumpRoots(world)};
    // A std::function rather than a plain lambda, because the walk has to call itself by name.
    std::function<void(Engine::SceneObject&)> walk = [&](Engine::SceneObject& object) {
        lines.push_back(App::DumpObject(object));
        for (size_t i = 0; i < object.ChildCount(); ++i) walk(*object.Child(i));
    };
    for (const auto& root : world.Roots()) walk(*root);
    return lines;
}

// The shipped scenes are written with templates, enumerator names and layout shorthands; a
// copy of each one's first, fully spelled-out form must build the very same scene.
TEST(SceneDump, ShortFormsOfTheShippedScenesBuildWhatTheLongFormsBuilt) {
    App::RegisterAllTypes();
    const std::filesystem::path data(GA_TEST_DATA), assets(GA_SOURCE_ASSETS);
    const std::pair<std::filesystem::path, std::filesystem::path> pairs[] = {
        {data / "FrameworkDemoLongForm.json", assets / "Scenes/FrameworkDemo.json"},
        {data / "ExampleLongForm.json", assets / "Scenes/Example.json"},
    };
    for (const auto& [longForm, shortForm] : pairs) {
        SCOPED_TRACE(shortForm);
        std::vector<std::string> dumps[2];
        for (int i = 0; i < 2; ++i) {
            // The reset comes before each load, and once more after both, so that neither form
            // starts from what an earlier load left in Bootstrap.
            Tamrin::Bootstrap::ResetForTests();
            Testing::TestWorld test(GA_SOURCE_ASSETS);
            // The capture has to exist before the load to catch its errors. Reading Errors()[0]
            // below does no harm on an empty list, as the text after an EXPECT is evaluated only
            // when the check fails.
            Engine::Log::LogCapture log;
            ASSERT_TRUE(test.World().LoadSceneFile(i == 0 ? longForm : shortForm));
            EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
            dumps[i] = DumpAll(test.World());
        }
        Tamrin::Bootstrap::ResetForTests();
        // Two loads that both produced next to nothing would also compare equal, so a minimum size
        // is required first.
        ASSERT_GT(dumps[0].size(), 5u);
        // Must stop the test on a mismatch, since the loop below indexes both lists up to the
        // first one's size.
        ASSERT_EQ(dumps[0].size(), dumps[1].size());
        for (size_t i = 0; i < dumps[0].size(); ++i) EXPECT_EQ(dumps[1][i], dumps[0][i]);
    }
}

// Loading a scene again copies the trees its first read built; each shipped scene copied so must
// dump, object for object, as it did when read from its file.
TEST(SceneDump, ASceneLoadedAgainDumpsAsItsFirstRead) {
    App::RegisterAllTypes();
    Testing::TestWorld test(GA_SOURCE_ASSETS);
    Engine::Resources& resources = test.World().GetResources();
    // One cache serves the whole loop: the first Read of a path builds the trees from the file and
    // the second copies them.
    Engine::detail::SceneCache cache;
    // Works on a bare list of roots, as these trees are not placed in the world. Only strings are
    // kept, so the trees need not outlive the call.
    auto dumpAll = [](const std::vector<std::unique_ptr<Engine::SceneObject>>& roots) {
        std::vector<std::string> lines;
        std::function<void(Engine::SceneObject&)> walk = [&](Engine::SceneObject& object) {
            lines.push_back(App::DumpObject(object));
            for (size_t i = 0; i < object.ChildCount(); ++i) walk(*object.Child(i));
        };
        for (const auto& root : roots) walk(*root);
        return lines;
    };
    // A scene added to the folder is covered without a change here. The order of the entries is
    // unspecified, so nothing may depend on which scene is read first.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(GA_SOURCE_ASSETS) / "Scenes")) {
        SCOPED_TRACE(entry.path());
        Engine::Log::LogCapture log;
        const std::vector<std::string> first = dumpAll(cache.Read(entry.path(), resources));
        const std::vector<std::string> again = dumpAll(cache.Read(entry.path(), resources));
        EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
        // The bound is lower than in the test above; there is no roots line in these lists.
        ASSERT_GT(first.size(), 3u);
        ASSERT_EQ(again.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i], first[i]);
    }
}

}  // namespace
