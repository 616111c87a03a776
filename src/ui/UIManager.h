#pragma once
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Ui.h"
#include "records/EGamestate.h"
#include "ui/UIScreen.h"

namespace Tamrin {

// Collects the scene's panels at creation into two static tables, by state and by exact class,
// and opens and closes them for the game states. The tables describe the current scene only.
class UIManager : public Engine::Component {
public:
    static void OpenScreen(EGamestate type);  // closes every panel, opens the one of `type`
    static void OpenScreenAdditionaly(EGamestate type);  // opens without closing others
    static void CloseScreen(EGamestate type);
    static UIScreen* GetUIScreen(EGamestate type);
    template <class T>
    static T* GetUIScreen();  // exact class; a base class does not find a subclass
    static bool HasUIScreen(std::type_index type);  // GetUIScreen of that class would find one
    static void ChangeBackground(const std::string& sprite);  // white tint
    static void ChangeBackground(const std::string& sprite, const glm::vec4& color);

    // Editor tools, never called by the game.
    void ShowPreview();
    void HidePreview();
    static void HidePreview(const std::vector<UIScreen*>& screens);

    // False after this load's manager refused its panels (duplicate type or class); the game
    // must not start on half a table.
    static bool TablesValid() { return tablesValid_; }

    void Awake() override;
    void OnDestroy() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    static UIScreen* ByClass(std::type_index type, const char* className);
    static UIScreen& Required(EGamestate type, const char* operation);

    Engine::Ref<Engine::Image> backgroundScreen;
    EGamestate previewScreen{};

    // Insertion-ordered, so closing and subscribing follow the scene's order.
    static inline std::vector<std::pair<EGamestate, Engine::Ref<UIScreen>>> stateScreens;
    static inline std::vector<std::pair<std::type_index, Engine::Ref<UIScreen>>> uiScreens;
    static inline Engine::Ref<Engine::Image> background;
    static inline Engine::Ref<UIManager> current_;
    static inline bool tablesValid_ = true;
};

template <class T>
T* UIManager::GetUIScreen() {
    return static_cast<T*>(ByClass(typeid(T), typeid(T).name()));
}

}  // namespace Tamrin
