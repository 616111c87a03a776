/*
 * Turns short descriptions of states and systems into scene JSON, loads it into a test world and
 * lets a test read back what ran. The builders nest: Sys and Plain make child objects for State,
 * and Scene joins the states with panels, installers and the bootstrap object. Load stores that
 * text as build scene 0 and starts it, after which the probes append their calls to one shared
 * journal that Take hands over and empties. The journal and the bootstrap's members are static and
 * outlive a scene, so SetUp clears both.
 */
#pragma once
// A scene-file fixture for the framework tests: probe systems that journal their calls, panels
// and builders for small scenes with setupers, installers and a bootstrap.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "framework/Bootstrap.h"
#include "framework/FrameworkTypes.h"
#include "framework/GameSystem.h"
#include "support/TestWorld.h"
#include "ui/UIScreen.h"

namespace FrameworkTest {

using Tamrin::EGamestate;

// Being inline, this is one vector for all source files that include the header, not a copy in
// each.
inline std::vector<std::string> journal;

// Reports presence only, in the order player, config, game: with the first two set and no game
// record the text is "PC-".
inline std::string RecordsSeen(const void* player, const void* config, const void* game) {
    return std::string(player ? "P" : "-") + (config ? "C" : "-") + (game ? "G" : "-");
}

// A system implementing all four interfaces. N makes distinct classes: a scene holds one system
// per class. changeOnInit / changeOnUpdate request a state change once.
template <int N>
class Probe : public Tamrin::GameSystem,
              public Tamrin::IIniting,
              public Tamrin::IUpdating,
              public Tamrin::IFixedUpdating,
              public Tamrin::IDisposing {
public:
    std::string tag;
    // The zero value means no request. A scene sets another value by number, such as 1 for
    // Loading.
    EGamestate changeOnInit{};
    EGamestate changeOnUpdate{};

    void VisitFields(Engine::FieldVisitor& v) override {
        // Passes on the base class's fields, so that the injected records are visited along with
        // the probe's own fields.
        v.Inherit<Tamrin::GameSystem>(*this);
        v("tag", tag);
        v("changeOnInit", changeOnInit);
        v("changeOnUpdate", changeOnUpdate);
    }
    void Start() override { journal.push_back(tag + ".Start " + Seen()); }
    void OnInit() override {
        journal.push_back(tag + ".OnInit " + Seen());
        // Comes after the journal entry, so calls caused by a nested change are listed behind the
        // call that asked for it.
        RequestOnce(changeOnInit);
    }
    void OnUpdate() override {
        journal.push_back(tag + ".OnUpdate");
        RequestOnce(changeOnUpdate);
    }
    void OnFixedUpdate() override { journal.push_back(tag + ".OnFixedUpdate"); }
    void OnDispose() override { journal.push_back(tag + ".OnDispose"); }

    Tamrin::PlayerData* Player() const { return player.get(); }
    Tamrin::GameConfig* Config() const { return config.get(); }
    Tamrin::GameData* Game() const { return game.get(); }

private:
    std::string Seen() const { return RecordsSeen(player.get(), config.get(), game.get()); }
    // Takes the member by reference and clears it before asking for the change. The change can run
    // callbacks of this same probe before it returns, and a target still set would then be
    // requested again without end.
    static void RequestOnce(EGamestate& target) {
        if (target == EGamestate{}) return;
        EGamestate t = target;
        target = EGamestate{};
        Tamrin::Bootstrap::ChangeGameState(t);
    }
};

// N makes distinct classes here too, as two panels of one class stop the start with an error. The
// counter shows how often Subscribe ran.
template <int N>
class Panel : public Tamrin::UIScreen {
public:
    void Subscribe() override { ++subscribed; }
    int subscribed = 0;
};

// Stands in for the player-data installer of the services layer: appends a fresh record at 10.
class FakePlayerInstaller : public Engine::Component {
public:
    // 10 lies between the systems' Start steps at 0 and the bootstrap's at 500, so the player
    // record is in the list before injection happens.
    int ExecutionOrder() const override { return 10; }
    void Start() override { Tamrin::Bootstrap::itemsToInject.push_back(std::make_shared<Tamrin::PlayerData>()); }
};

inline void RegisterTestTypes() {
    Tamrin::RegisterFrameworkTypes();
    Engine::RegisterEngineTypes();
    // These names are what the scene text writes as "type", so they must match the builders and
    // the expected error messages.
    Engine::Registry::Component<Probe<1>>("ProbeA");
    Engine::Registry::Component<Probe<2>>("ProbeB");
    Engine::Registry::Component<Probe<3>>("ProbeC");
    Engine::Registry::Component<Probe<4>>("ProbeD");
    Engine::Registry::Component<Panel<1>>("PanelA");
    Engine::Registry::Component<Panel<2>>("PanelB");
    Engine::Registry::Component<Panel<3>>("PanelC");
    Engine::Registry::Component<Panel<4>>("PanelD");
    Engine::Registry::Component<Panel<5>>("PanelE");
    Engine::Registry::Component<FakePlayerInstaller>("FakePlayerInstaller");
}

// {"name": tag, "components": [{"type": cls, "fields": {"tag": tag, <extra>}}]}
inline std::string Sys(const std::string& cls, const std::string& tag, const std::string& extra = "",
                       bool active = true) {
    // The extra text is raw JSON without a leading comma: "changeOnInit": 1 with tag a gives the
    // fields {"tag": "a", "changeOnInit": 1}. Nothing is escaped, so a quote in a tag would break
    // the scene.
    return R"({"name": ")" + tag + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": ")" + cls + R"(", "fields": {"tag": ")" + tag + "\"" +
           (extra.empty() ? "" : ", " + extra) + "}}]}";
}

inline std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    // The separator goes before each entry but the first, so an empty list gives empty text and a
    // valid empty JSON array.
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ",\n" : "") + parts[i];
    return out;
}

// A child object with a system that has no fields of its own.
inline std::string Plain(const std::string& cls, const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": ")" + cls + R"("}]})";
}

// A setuper object "State<type>" (id "state<type>") whose children are the given systems.
inline std::string State(int type, const std::string& fields, const std::vector<std::string>& systems) {
    // The name makes up the path tests search by, such as States/State1/a, and the id is what a
    // {"ref": "state1"} points to.
    return R"({"name": "State)" + std::to_string(type) + R"(", "id": "state)" + std::to_string(type) +
           R"(", "components": [{"type": "GameStateSetuper", "fields": {"type": )" + std::to_string(type) +
           (fields.empty() ? "" : ", " + fields) + R"(}}], "children": [)" + Join(systems) + "]}";
}

// Panels for Intro (PanelA), Loading (PanelB), GarageSelecting (PanelC), Bid (PanelD) and
// Result (PanelE), each showing its child "Content", under "Canvas/Panel<type>".
inline std::string Ui() {
    // Content starts inactive, so a panel found open later was opened by the code under test.
    auto panel = [](const char* cls, int type, bool background) {
        return R"({"name": "Panel)" + std::to_string(type) + R"(", "components": [{"type": ")" + cls +
               R"(", "fields": {"type": )" + std::to_string(type) +
               R"(, "useBackground": )" + (background ? "true" : "false") +
               R"(, "backgroundColor": [0.5, 0.5, 0.5, 1], "backgroundSprite": "bg)" + std::to_string(type) +
               R"(.png"}}], "children": [{"name": "Content", "active": false}]})";
    };
    return R"({"name": "Background", "id": "background", "components": [{"type": "Image"}]},
    {"name": "UI", "components": [{"type": "UIManager", "fields": {"backgroundScreen": {"ref": "background"}}}]},
    {"name": "Canvas", "children": [)" +
           Join({panel("PanelA", 6, true), panel("PanelB", 1, false), panel("PanelC", 2, true),
                 panel("PanelD", 5, true), panel("PanelE", 10, false)}) +
           "]}";
}

inline std::string Scene(const std::string& installerFields, const std::vector<std::string>& states,
                         const std::string& extraObjects = "") {
    return R"({"objects": [)" + Ui() + R"(,
    {"name": "States", "children": [)" +
           Join(states) + R"(]},
    {"name": "Installers", "components": [
        {"type": "GameStateInstaller", "fields": {)" +
           (installerFields.find("getFromScene") == std::string::npos ? "\"getFromScene\": true, " : "") +
           installerFields + R"(}},
        {"type": "InjectionsInstaller"}, {"type": "FakePlayerInstaller"}]},
    {"name": "Boot", "components": [{"type": "Bootstrap", "fields": {"config": {"asset": "GameConfig"}}}]})" +
           (extraObjects.empty() ? "" : ",\n" + extraObjects) + "]}";
}

class FrameworkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The types have to be known before a scene names them. A derived fixture therefore calls
        // this SetUp before it adds its own.
        RegisterTestTypes();
        Tamrin::Bootstrap::ResetForTests();
        journal.clear();
        tw.Assets().Write("Resources/GameConfig.json", R"({"asset": "GameConfig", "fields": {"passCost": 50}})");
    }
    void TearDown() override { Tamrin::Bootstrap::ResetForTests(); }

    // Writes the scene as build scene 0 and loads it now.
    void Load(const std::string& json) {
        tw.Assets().Write("Scenes/Test.json", json);
        tw.World().SetBuildScenes({"Scenes/Test.json"});
        // A failure here ends only Load, not the calling test, and prints the scene text that was
        // rejected.
        ASSERT_TRUE(tw.World().LoadSceneNow(0)) << json;
    }
    bool Open(int type) {
        auto* content = tw.World().Find("Canvas/Panel" + std::to_string(type) + "/Content");
        // A missing panel counts as closed.
        return content && content->ActiveSelf();
    }
    std::vector<int> OpenPanels() {
        std::vector<int> open;
        // Follows the order of the panels in Ui, not their numbers, so expected lists must be
        // written that way, for example {6, 1, 5}.
        for (int t : {6, 1, 2, 5, 10})
            if (Open(t)) open.push_back(t);
        return open;
    }
    template <class T>
    T* Get(const std::string& path) {
        auto* object = tw.World().Find(path);
        // Gives null both for a missing object and for a missing component.
        return object ? object->GetComponent<T>() : nullptr;
    }
    std::vector<std::string> Take() {
        auto out = journal;
        journal.clear();
        return out;
    }

    // Declared before the world, so it is destroyed after it and still captures what the world
    // logs while closing.
    Engine::Log::LogCapture log;
    Testing::TestWorld tw;
};

}  // namespace FrameworkTest
