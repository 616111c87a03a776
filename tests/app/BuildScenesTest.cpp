/*
 * Fills a temp assets folder with chosen scene files and checks the list that App::BuildScenes
 * makes of it.
 */
#include "app/BuildScenes.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace {

TEST(BuildScenes, SceneZeroIsTheGameThenTheDemoThenTheExampleOrTheOverride) {
    struct Case {
        std::vector<std::string> files;
        // When not empty it wins over the files; the last row names a scene that is not even in
        // the folder.
        std::string sceneZero;
        std::string expected;
    };
    const Case cases[] = {
        {{"Scenes/Game.json", "Scenes/Demo.json", "Scenes/Example.json"}, "", "Scenes/Game.json"},
        {{"Scenes/Demo.json", "Scenes/Example.json"}, "", "Scenes/Demo.json"},
        {{"Scenes/Example.json"}, "", "Scenes/Example.json"},
        {{}, "", "Scenes/Game.json"},  // named in the start-up error
        {{"Scenes/Demo.json"}, "Levels/Other.json", "Levels/Other.json"},
    };
    for (const Case& c : cases) {
        Testing::TempDir assets;
        for (const std::string& file : c.files) assets.Write(file, R"({"objects": []})");
        // Comparing with a one-element vector also proves that no further scene is listed.
        EXPECT_EQ(App::BuildScenes(assets.Path(), c.sceneZero), std::vector<std::string>{c.expected}) << c.expected;
    }
}

}  // namespace
