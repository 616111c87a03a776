/*
 * Builds a small game scene from JSON strings and runs it inside a test world. The string helpers
 * nest: items go into a garage template, systems into states, states and panels into a scene.
 * SetUp clears the shared statics, registers the component classes by name and writes the default
 * assets, all of which has to happen before a scene that names them is loaded. Load then writes
 * the finished scene and starts it, and the accessors read the outcome from the scene's objects
 * and the bootstrap's static state.
 */
#include "GameFixture.h"

#include <fmt/format.h>

#include "analytics/AnalyticsTypes.h"
#include "engine/Platform.h"
#include "engine/Registry.h"
#include "framework/Bootstrap.h"
#include "framework/FrameworkTypes.h"
#include "game/GameTypes.h"
#include "records/RecordTypes.h"
#include "services/PlayerDataInstaller.h"
#include "services/PoolingSystem.h"
#include "services/ServiceTypes.h"
#include "ui/UIScreen.h"
#include "ui/UiTypes.h"

namespace GameTest {

namespace {

// Drives both the default transitions in State() and the panels in Panels(). A state left out here
// would get no panel and could not be entered from a state with default transitions.
// RegisterTypes() repeats the list by hand, because a template argument can't come from a loop, so
// the two must be kept in step.
constexpr EGamestate kStates[] = {EGamestate::Intro,           EGamestate::Loading,
                                  EGamestate::GarageSelecting, EGamestate::Bid,
                                  EGamestate::GarageBuyResult, EGamestate::ItemSelecting,
                                  EGamestate::Result};

// One panel class per state: the screen manager keeps one panel per class.
template <EGamestate S>
class TestPanel : public Tamrin::UIScreen {};

// The registered name has to match the type that Panels() writes, for example
// "TestPanelGarageSelecting"; both build it from ToString().
template <EGamestate S>
void RegisterPanel() {
    Engine::Registry::Component<TestPanel<S>>("TestPanel" + Tamrin::ToString(S));
}

std::string Vec(const glm::vec3& v) {
    return fmt::format("[{}, {}, {}]", v.x, v.y, v.z);
}

// The separator goes in front of each part but the first, so there is no trailing comma and an
// empty list leaves "[]" around it, which is still valid JSON.
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ",\n" : "") + parts[i];
    return out;
}

std::string Name(EGamestate type) {
    return Tamrin::ToString(type);
}
// Component fields hold a state as this number, while object names and panel class names use
// Name().
int Number(EGamestate type) {
    return static_cast<int>(type);
}

}  // namespace

// Leaves itemsCount at 2 with four items listed, so a garage has more items than it shows.
GarageDesc DefaultGarage() {
    GarageDesc desc;
    desc.items = {{"Lamp", 300}, {"Vase", 150}, {"Box", 50}, {"Can", 20}};
    return desc;
}

// Calls itself for each child and nests the results in "children"; an item without children ends
// the recursion with an empty array. Names are pasted in unescaped, so they must not contain
// quotes or backslashes.
std::string ItemJson(const Item& item) {
    std::vector<std::string> children;
    for (const Item& child : item.children) children.push_back(ItemJson(child));
    return fmt::format(
        R"({{"name": "{}", "components": [{{"type": "GarageItem", "fields": {{"_cost": {}}}}}],
      "children": [{}]}})",
        item.name, item.cost, Join(children));
}

// The "ref" values point at the ids of the three children written below, so a ref and its id have
// to change together. Without a door only the _door field becomes null; the Door object itself is
// still written.
std::string GarageTemplateJson(const GarageDesc& desc) {
    std::vector<std::string> items;
    for (const Item& item : desc.items) items.push_back(ItemJson(item));
    return fmt::format(
        R"({{"template": {{"name": "{}", "components": [{{"type": "Garage", "fields": {{
        "_itemsCount": {}, "_goodItemsCondition": {}, "_bidMultiply": {},
        "_endPosition": {{"ref": "end"}}, "_door": {}, "_itemsRoot": {{"ref": "items"}}}}}}],
      "children": [
        {{"name": "Door", "id": "door", "position": {}}},
        {{"name": "End", "id": "end", "position": {}, "rotation": {}}},
        {{"name": "Items", "id": "items", "children": [{}]}}]}}}})",
        desc.name, desc.itemsCount, desc.goodItemsCondition, desc.bidMultiply,
        desc.withDoor ? R"({"ref": "door"})" : "null", Vec(desc.doorPosition),
        Vec(desc.endPosition), Vec(desc.endRotation), Join(items));
}

// The class name is used twice, as object name and as component type. In the format string a
// doubled brace prints one brace, so the three around {1} print a brace pair with the fields
// inside, or "{}" when there are none.
std::string System(const std::string& cls, const std::string& fields) {
    return fmt::format(R"({{"name": "{0}", "components": [{{"type": "{0}", "fields": {{{1}}}}}]}})",
                       cls, fields);
}

std::string State(EGamestate type, const std::vector<std::string>& systems,
                  const std::string& setuperFields) {
    std::string fields = fmt::format(R"("type": {})", Number(type));
    // A plain text search is enough to avoid writing the key twice when the caller supplies its
    // own list. The default list holds each state in kStates, this one included.
    if (setuperFields.find("allowedTransitions") == std::string::npos) {
        std::vector<std::string> all;
        for (EGamestate s : kStates) all.push_back(std::to_string(Number(s)));
        fields += R"(, "allowedTransitions": [)" + fmt::format("{}", fmt::join(all, ", ")) + "]";
    }
    // The comma belongs to the extra fields, so it is added only when there are some.
    if (!setuperFields.empty()) fields += ", " + setuperFields;
    return fmt::format(
        R"({{"name": "{}", "components": [{{"type": "GameStateSetuper", "fields": {{{}}}}}],
      "children": [{}]}})",
        Name(type), fields, Join(systems));
}

// Paths have the form WriteGarage() takes: relative to Resources and without ".json".
std::string GarageTemplates(const std::vector<std::string>& paths) {
    std::vector<std::string> refs;
    for (const std::string& path : paths)
        refs.push_back(fmt::format(R"({{"template": "{}"}})", path));
    return R"("_garageTemplates": [)" + Join(refs) + "]";
}

// Content starts inactive, so IsOpen() is false until a panel has been opened. The default
// contentState has no effect because the default extraContent is empty.
std::string Panels(EGamestate contentState, const std::string& extraContent) {
    std::vector<std::string> panels;
    for (EGamestate s : kStates)
        panels.push_back(fmt::format(
            R"({{"name": "{0}Panel", "components": [{{"type": "TestPanel{0}", "fields": {{"type": {1}}}}}],
      "children": [{{"name": "Content", "active": false, "children": [{2}]}}]}})",
            Name(s), Number(s), s == contentState ? extraContent : ""));
    return Join(panels);
}

std::string Scene(const std::vector<std::string>& states, EGamestate first,
                  const SceneOptions& options) {
    // This text leaves the "objects" array open after Boot. The optional parts below each bring
    // their own leading comma, and the return statement closes the array and the document.
    std::string out = fmt::format(R"({{"objects": [
    {{"name": "Main Camera", "position": [0, 3, -8], "rotation": [15, 0, 0], "components": [{{"type": "Camera"}}]}},
    {{"name": "Background", "id": "background", "components": [{{"type": "Image"}}]}},
    {{"name": "UI", "components": [{{"type": "UIManager", "fields": {{"backgroundScreen": {{"ref": "background"}}}}}}]}},
    {{"name": "Canvas", "components": [{{"type": "Canvas"}}], "children": [{}]}},
    {{"name": "States", "children": [{}]}},
    {{"name": "Installers", "components": [
        {{"type": "GameStateInstaller", "fields": {{"getFromScene": true, "firstGameState": {}}}}},
        {{"type": "InjectionsInstaller"}}, {{"type": "PlayerDataInstaller"}}]}},
    {{"name": "Boot", "components": [{{"type": "Bootstrap", "fields": {{"config": {{"asset": "GameConfig"}}}}}}]}})",
                                  options.panels.empty() ? Panels() : options.panels, Join(states),
                                  Number(first));
    if (options.withGA)
        out += R"(,
    {"name": "GA", "components": [{"type": "GA"}]})";
    if (!options.extraObjects.empty()) out += ",\n" + options.extraObjects;
    return out + "]}";
}

// Runs in SetUp for each test, so registering the same names again within one process has to work.
void RegisterTypes() {
    Engine::RegisterEngineTypes();
    RegisterRecordTypes();
    Tamrin::RegisterFrameworkTypes();
    Tamrin::RegisterUiTypes();
    Tamrin::RegisterServiceTypes();
    RegisterAnalyticsTypes();
    RegisterGameTypes();
    Engine::Registry::Component<InitProbe>("InitProbe");
    RegisterPanel<EGamestate::Intro>();
    RegisterPanel<EGamestate::Loading>();
    RegisterPanel<EGamestate::GarageSelecting>();
    RegisterPanel<EGamestate::Bid>();
    RegisterPanel<EGamestate::GarageBuyResult>();
    RegisterPanel<EGamestate::ItemSelecting>();
    RegisterPanel<EGamestate::Result>();
}

void GameFixture::SetUp() {
    RegisterTypes();
    // These statics outlive a single test, so they are reset here as well as in TearDown; a test
    // then doesn't depend on what ran before it.
    Tamrin::Bootstrap::ResetForTests();
    Tamrin::PoolingSystem::Reset();
    ResetAnalyticsForTests();
    InitProbe::onInit = nullptr;
    Engine::Platform::SetDataDir(tw.Assets().Path() / "data");

    // The config refers to the item list by its path under Resources, which is why the next file
    // must be called ItemList.json.
    tw.Assets().Write(
        "Resources/GameConfig.json",
        R"({"asset": "GameConfig", "fields": {"passCost": 50, "itemList": {"asset": "ItemList"}}})");
    tw.Assets().Write("Resources/ItemList.json", R"({"asset": "GarageItemList", "fields": {
        "_goodItemsPath": "Items/Good", "_badItemsPath": "Items/Bad"}})");
    WriteItem("Items/Good/Lamp", {"Lamp", 300});
    WriteItem("Items/Good/Vase", {"Vase", 150});
    WriteItem("Items/Bad/Box", {"Box", 50});
    WriteItem("Items/Bad/Can", {"Can", 20});
    WriteGarage("Garages/Garage", DefaultGarage());
}

void GameFixture::TearDown() {
    // The hook usually captures locals of the test body by reference. They are gone by now, so it
    // must not be called again.
    InitProbe::onInit = nullptr;
    Tamrin::Bootstrap::ResetForTests();
    Tamrin::PoolingSystem::Reset();
    ResetAnalyticsForTests();
}

void GameFixture::WriteGarage(const std::string& path, const GarageDesc& desc) {
    tw.Assets().Write("Resources/" + path + ".json", GarageTemplateJson(desc));
}

// Adds the "template" wrapper here because ItemJson() is also used for nested items;
// GarageTemplateJson() already contains its own.
void GameFixture::WriteItem(const std::string& path, const Item& item) {
    tw.Assets().Write("Resources/" + path + ".json", R"({"template": )" + ItemJson(item) + "}");
}

void GameFixture::Load(const std::string& sceneJson) {
    tw.Assets().Write("Scenes/Game.json", sceneJson);
    tw.World().SetBuildScenes({"Scenes/Game.json"});
    // A failed ASSERT returns from Load() only. The calling test carries on unless it checks for
    // the failure itself.
    ASSERT_TRUE(tw.World().LoadSceneNow(0)) << sceneJson;
}

EGamestate GameFixture::Current() const {
    return Tamrin::Bootstrap::GetCurrentGamestate();
}

// Also false when the panel is not in the scene. ActiveSelf() reads the content's own flag, not
// that of its parents.
bool GameFixture::IsOpen(EGamestate type) {
    Engine::SceneObject* content = Find("Canvas/" + Name(type) + "Panel/Content");
    return content && content->ActiveSelf();
}

// Call it only after a scene with the installer has been loaded: EXPECT records a failure but does
// not stop the dereference below.
Tamrin::PlayerData& GameFixture::Player() {
    auto* installer = tw.World().FindFirst<Tamrin::PlayerDataInstaller>();
    EXPECT_TRUE(installer && installer->Data()) << "the scene's player record";
    return *installer->Data();
}

Tamrin::GameData& GameFixture::Game() {
    // Each load appends its own record behind the earlier loads' entries: the newest is this one.
    auto& items = Tamrin::Bootstrap::itemsToInject;
    // The list mixes record types, so the cast picks out the GameData entries, and walking
    // backwards meets the newest first.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (auto* game = dynamic_cast<Tamrin::GameData*>(it->get())) return *game;
    ADD_FAILURE() << "no GameData was injected";
    // Gives the caller something to refer to, so the test ends with a reported failure. It is one
    // shared object, and changes made to it stay.
    static Tamrin::GameData none;
    return none;
}

}  // namespace GameTest
