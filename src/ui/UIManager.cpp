/*
 * Finds the scene's panels in Awake, checks them for clashes, and keeps them in static tables that
 * the static open, close and lookup functions read. Those functions therefore find nothing until a
 * manager has awoken, and OnDestroy empties the tables again. Opening a screen also restyles the
 * shared background image. The preview functions query the world directly and do not use the
 * tables.
 */
#include "ui/UIManager.h"

#include <stdexcept>

#include "engine/Registry.h"
#include "engine/World.h"
#include "ui/UiTypes.h"

namespace Tamrin {

namespace {
std::string PanelName(const UIScreen& panel) {
    return panel.TypeName() + " on '" + panel.Owner().Path() + "'";
}
}  // namespace

void UIManager::Awake() {
    stateScreens.clear();
    uiScreens.clear();
    background = nullptr;
    current_ = Engine::Ref<UIManager>(this);
    // Stays false if either duplicate check below throws, which is how TablesValid reports a
    // refused scene.
    tablesValid_ = false;

    // Both tables are built in locals and moved into the statics only after all checks pass, so a
    // throw leaves the statics empty rather than half filled.
    std::vector<std::pair<EGamestate, Engine::Ref<UIScreen>>> byState;
    std::vector<std::pair<std::type_index, Engine::Ref<UIScreen>>> byClass;
    for (UIScreen* panel : Engine::World::Current().FindAll<UIScreen>()) {
        for (const auto& [type, other] : byState)
            if (type == panel->Type())
                throw std::runtime_error("UIManager on '" + Owner().Path() + "': panels " + PanelName(*other) +
                                         " and " + PanelName(*panel) + " both belong to state " +
                                         ToString(type) + "; no panel table was built");
        byState.emplace_back(panel->Type(), Engine::Ref<UIScreen>(panel));
    }
    for (const auto& [type, panel] : byState) {
        // Dereferencing gives a polymorphic object, so typeid yields the panel's most derived
        // class.
        std::type_index cls = typeid(*panel);
        // Plain UIScreen panels may occur many times and are told apart by state alone, so they
        // stay out of the class table and a lookup by UIScreen itself finds none.
        if (cls == typeid(UIScreen)) continue;
        for (const auto& [otherClass, other] : byClass)
            if (otherClass == cls)
                throw std::runtime_error("UIManager on '" + Owner().Path() + "': panels " + PanelName(*other) +
                                         " and " + PanelName(*panel) + " are of the same class " +
                                         panel->TypeName() + "; no panel table was built");
        byClass.emplace_back(cls, panel);
    }

    stateScreens = std::move(byState);
    uiScreens = std::move(byClass);
    tablesValid_ = true;
    // Runs after both tables are filled, so a Subscribe override can already look up other panels.
    // The background is still null here, so a background change made from Subscribe has no effect.
    for (const auto& [type, panel] : stateScreens) panel->Subscribe();
    background = backgroundScreen;
}

void UIManager::OnDestroy() {
    // If a newer manager has awoken meanwhile, the tables are its own and must survive this one's
    // destruction.
    if (current_.Get() != this) return;
    stateScreens.clear();
    uiScreens.clear();
    background = nullptr;
    current_ = nullptr;
    tablesValid_ = true;
}

void UIManager::VisitFields(Engine::FieldVisitor& v) {
    v("backgroundScreen", backgroundScreen, Engine::FieldFlags::Private);
    v("previewScreen", previewScreen, Engine::FieldFlags::Private);
}

void UIManager::OpenScreen(EGamestate type) {
    UIScreen* target = nullptr;
    // The target is closed with the rest and opened only after the loop. Opened inside it, a later
    // panel's Close could show again an element that the target hides.
    for (const auto& [key, panel] : stateScreens) {
        if (!panel) continue;
        panel->Close();
        if (key == type) target = panel.Get();
    }
    // A state without a live panel is not an error here: all panels end up closed and the
    // background keeps its look.
    if (!target) return;
    target->Open();
    if (background) background->Owner().SetActive(target->UseBackground());
    ChangeBackground(target->BackgroundSprite(), target->BackgroundColor());
}

void UIManager::OpenScreenAdditionaly(EGamestate type) { Required(type, "OpenScreenAdditionaly").Open(); }

void UIManager::CloseScreen(EGamestate type) { Required(type, "CloseScreen").Close(); }

// Never returns null; a missing panel throws.
UIScreen* UIManager::GetUIScreen(EGamestate type) { return &Required(type, "GetUIScreen"); }

void UIManager::ChangeBackground(const std::string& sprite) { ChangeBackground(sprite, glm::vec4(1.0f)); }

void UIManager::ChangeBackground(const std::string& sprite, const glm::vec4& color) {
    if (!background) return;
    background->sprite = sprite;
    background->color = color;
}

// A panel destroyed since Awake counts as missing, the same as a state that never had one.
UIScreen& UIManager::Required(EGamestate type, const char* operation) {
    for (const auto& [key, panel] : stateScreens)
        if (key == type && panel) return *panel;
    throw std::runtime_error(std::string("UIManager::") + operation + ": the scene has no panel for state " +
                             ToString(type));
}

bool UIManager::HasUIScreen(std::type_index type) {
    for (const auto& [cls, panel] : uiScreens)
        if (cls == type && panel) return true;
    return false;
}

UIScreen* UIManager::ByClass(std::type_index type, const char* className) {
    for (const auto& [cls, panel] : uiScreens)
        if (cls == type && panel) return panel.Get();
    // typeid names depend on the compiler and are often mangled, so the registered name is
    // preferred and the other serves classes without one.
    const std::string& registered = Engine::Registry::NameOf(type);
    throw std::runtime_error("UIManager::GetUIScreen: the scene has no panel of class " +
                             (registered.empty() ? std::string(className) : registered));
}

void UIManager::ShowPreview() {
    // Asks the world afresh, so the preview works without Awake having run.
    auto panels = Engine::World::Current().FindAll<UIScreen>();
    HidePreview(panels);
    for (UIScreen* panel : panels)
        if (panel->Type() == previewScreen) {
            panel->Open();
            return;
        }
    throw std::runtime_error("UIManager::ShowPreview: no panel for state " + ToString(previewScreen));
}

void UIManager::HidePreview() { HidePreview(Engine::World::Current().FindAll<UIScreen>()); }

void UIManager::HidePreview(const std::vector<UIScreen*>& screens) {
    for (UIScreen* panel : screens) panel->Close();
}

void RegisterUiTypes() {
    static const bool registered = [] {
        Engine::Registry::Component<UIManager>("UIManager");
        Engine::Registry::Component<UIScreen>("UIScreen");
        return true;
    }();
    (void)registered;
}

}  // namespace Tamrin
