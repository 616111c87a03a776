#include "app/SceneDump.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"
#include "app/Types.h"
#include "engine/Ui.h"

namespace {

using nlohmann::json;

TEST(SceneDump, ShowsFlagsPoseChildrenAndFields) {
    App::RegisterAllTypes();
    Testing::TestWorld test;
    Engine::World& world = test.World();
    Engine::SceneObject* panel = world.CreateObject("Panel");
    panel->GetTransform().localPosition = {10.0f, 0.0f, 0.0f};
    Engine::SceneObject* label = world.CreateObject("Label", panel);
    label->GetTransform().localPosition = {0.5f, -2.0f, 0.1f};
    auto* text = label->AddComponent<Engine::Text>();
    text->text = "Bid \"$100\"";
    text->fontSize = 36.0f;
    text->SetEnabled(false);
    world.CreateObject("Hidden", panel)->SetActive(false);
    panel->SetActive(false);

    std::string line, error;
    ASSERT_TRUE(App::DumpObject(world, "Panel/Label", line, error)) << error;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    json dump = json::parse(line);
    EXPECT_EQ(dump["name"], "Label");
    EXPECT_EQ(dump["activeSelf"], true);
    EXPECT_EQ(dump["activeInHierarchy"], false);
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
    EXPECT_EQ(dump["children"], json::parse(R"(["Label","Hidden"])"));

    ASSERT_TRUE(App::DumpObject(world, "", line, error));
    EXPECT_EQ(json::parse(line), json::parse(R"({"roots":[{"name":"Panel","activeSelf":false,
        "activeInHierarchy":false,"children":2}]})"));

    EXPECT_FALSE(App::DumpObject(world, "Panel/Nope", line, error));
    EXPECT_EQ(error, "no object at 'Panel/Nope'");
}

}  // namespace
