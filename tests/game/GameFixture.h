#pragma once
// A small game scene built in code, for the tests of the game's systems.
//
// GameFixture writes, into the test world's temporary assets folder:
//   Resources/GameConfig        passCost 50, itemList -> Resources/ItemList
//   Resources/ItemList          GarageItemList over Items/Good and Items/Bad
//   Resources/Items/Good/...    Lamp 300, Vase 150      (catalogue templates)
//   Resources/Items/Bad/...     Box 50, Can 20
//   Resources/Garages/Garage    DefaultGarage(): a garage template with a door, an end pose and
//                               four items directly under its items root
// and loads scenes made with Scene(): a main camera, a canvas with one panel per game state, the
// states with their systems, the bootstrap and the real installers (states, injections, player
// record from the test's own preference store). A typical test:
//
//     Load(Scene({State(EGamestate::Loading, {System("MoneyCountSystem"),
//                                             System("GarageLoadingSystem", GarageTemplates())}),
//                 State(EGamestate::GarageSelecting, {})},
//                EGamestate::Loading));
//     EXPECT_EQ(Current(), EGamestate::GarageSelecting);
//
// Every static of the framework, the pool and analytics is reset around each test, and the
// data folder is the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "framework/GameSystem.h"
#include "records/EGamestate.h"
#include "records/GameData.h"
#include "records/PlayerData.h"
#include "support/TestWorld.h"

namespace GameTest {

using Tamrin::EGamestate;

// An item object with a GarageItem of that cost; children are placed under it.
struct Item {
    Item(std::string name, int32_t cost, std::vector<Item> children = {})
        : name(std::move(name)), cost(cost), children(std::move(children)) {}
    std::string name;
    int32_t cost = 0;
    std::vector<Item> children;
};

struct GarageDesc {
    std::string name = "Garage";
    int32_t itemsCount = 2;
    float goodItemsCondition = 0.5f;
    float bidMultiply = 1.0f;
    bool withDoor = true;  // false: _door is left unset
    glm::vec3 doorPosition{0.0f, 1.0f, 2.0f};
    glm::vec3 endPosition{0.0f, 2.0f, -6.0f};
    glm::vec3 endRotation{10.0f, 0.0f, 0.0f};  // Euler degrees
    std::vector<Item> items;                   // directly under the items root, in this order
};

// Registers the classes of every layer the game tests may use, and the fixture's own.
void RegisterTypes();

// Two good items (Lamp 300, Vase 150) and two bad ones (Box 50, Can 20), showing two of them.
GarageDesc DefaultGarage();

// JSON pieces. Object names in the scene: "Main Camera", "Canvas/<State>Panel/Content",
// "States/<State>/<system class>", "Installers", "Boot", "GA" (withGA).
std::string ItemJson(const Item& item);
std::string GarageTemplateJson(const GarageDesc& desc);  // {"template": ...}
// A system object named after its class, with the given fields (JSON members without braces).
std::string System(const std::string& cls, const std::string& fields = "");
// A state setuper named after the state. Unless setuperFields sets allowedTransitions, every
// state may be entered from it.
std::string State(EGamestate type, const std::vector<std::string>& systems,
                  const std::string& setuperFields = "");
// `"_garageTemplates": [...]` for GarageLoadingSystem, naming template paths.
std::string GarageTemplates(const std::vector<std::string>& paths = {"Garages/Garage"});
// One test panel per state (class "TestPanel<State>"), its content child inactive until opened;
// extraContent (objects, JSON) is placed inside the given state's content.
std::string Panels(EGamestate contentState = EGamestate{}, const std::string& extraContent = "");

struct SceneOptions {
    bool withGA = false;       // the progression analytics component
    std::string panels;        // empty: Panels()
    std::string extraObjects;  // further root objects (JSON, comma separated)
};
std::string Scene(const std::vector<std::string>& states, EGamestate first,
                  const SceneOptions& options = {});

// A system that calls `onInit` (if set) when its state initialises: placed after another system
// of the same state, it sees the world exactly as that system's OnInit left it.
class InitProbe : public Tamrin::GameSystem, public Tamrin::IIniting {
public:
    static inline std::function<void()> onInit;
    void OnInit() override {
        if (onInit) onInit();
    }
    void VisitFields(Engine::FieldVisitor& v) override { v.Inherit<Tamrin::GameSystem>(*this); }
};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteGarage(const std::string& path, const GarageDesc& desc);  // Resources/<path>
    void WriteItem(const std::string& path, const Item& item);          // a catalogue template
    // Writes the scene as build scene 0 and loads it now (start-up runs within the call).
    void Load(const std::string& sceneJson);

    EGamestate Current() const;
    bool IsOpen(EGamestate type);  // the state's test panel shows its content
    Tamrin::PlayerData& Player();  // this load's player record
    Tamrin::GameData& Game();      // this load's per-round record
    Engine::SceneObject* Find(const std::string& path) { return tw.World().Find(path); }
    template <class T>
    T* Get(const std::string& path) {
        Engine::SceneObject* object = Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

    Engine::Log::LogCapture log;
    Testing::TestWorld tw;
};

}  // namespace GameTest
