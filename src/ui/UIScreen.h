#pragma once
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "records/EGamestate.h"

namespace Tamrin {

class IUIElement {
public:
    virtual ~IUIElement() = default;
    virtual void Refresh() = 0;
};

class IUIScreen : public IUIElement {
public:
    virtual EGamestate Type() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

// Base of every panel. Opening shows `screen` and hides elementsToHideOnOpen; closing shows
// elementsToShowOnHide and hides `screen`. The two toggles only matter to the editor.
class UIScreen : public Engine::Component, public IUIScreen {
public:
    UIScreen() = default;

    EGamestate Type() const final { return type; }
    bool UseBackground() const { return useBackground; }
    const glm::vec4& BackgroundColor() const { return backgroundColor; }
    const std::string& BackgroundSprite() const { return backgroundSprite; }
    Engine::SceneObject* Screen() const { return screen.Get(); }  // the content object
    bool GetScreenFromChild() const { return getScreenFromChild; }

    void Open() override;
    void Close() override;
    void Refresh() override {}  // never called
    // Attaches the panel's handlers; called once per scene load by the UIManager, possibly
    // before this panel's own Awake, so it must not rely on `screen`.
    virtual void Subscribe() {}

    void Awake() override;  // takes `screen` from the first child when getScreenFromChild is on
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    EGamestate type{};
    bool getScreenFromChild = true;
    Engine::Ref<Engine::SceneObject> screen;
    bool useBackground = false;
    glm::vec4 backgroundColor{1.0f};
    std::string backgroundSprite;  // picture path below the assets root
    bool hideElementsOnOpen = false;
    bool showElementsOnHide = false;
    std::vector<Engine::Ref<Engine::SceneObject>> elementsToHideOnOpen;
    std::vector<Engine::Ref<Engine::SceneObject>> elementsToShowOnHide;
};

}  // namespace Tamrin
