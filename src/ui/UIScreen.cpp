/*
 * Switches a panel's content object and its listed companion objects on and off, and exposes the
 * panel's settings to the engine's field visitor. Awake settles which object is the content; Open
 * and Close then act on it, and skip empty references.
 */
#include "ui/UIScreen.h"

#include <stdexcept>

namespace Tamrin {

void UIScreen::Awake() {
    if (!getScreenFromChild) return;
    // Stops a misbuilt panel here; otherwise it would open and close without showing anything.
    if (Owner().ChildCount() == 0)
        throw std::runtime_error("UIScreen on '" + Owner().Path() +
                                 "': getScreenFromChild is on but the object has no child");
    screen = Engine::Ref<Engine::SceneObject>(Owner().Child(0));
}

void UIScreen::Open() {
    // Hiding comes first, so if the content object is itself in this list it still ends up active.
    // Close mirrors this and leaves it inactive.
    for (const auto& element : elementsToHideOnOpen)
        if (element) element->SetActive(false);
    if (screen) screen->SetActive(true);
}

void UIScreen::Close() {
    for (const auto& element : elementsToShowOnHide)
        if (element) element->SetActive(true);
    if (screen) screen->SetActive(false);
}

void UIScreen::VisitFields(Engine::FieldVisitor& v) {
    v("type", type, Engine::FieldFlags::Private);
    v("getScreenFromChild", getScreenFromChild, Engine::FieldFlags::Private);
    v("screen", screen, Engine::FieldFlags::Private);
    v("useBackground", useBackground, Engine::FieldFlags::Private);
    v("backgroundColor", backgroundColor, Engine::FieldFlags::Private);
    v("backgroundSprite", backgroundSprite, Engine::FieldFlags::Private);
    v("hideElementsOnOpen", hideElementsOnOpen, Engine::FieldFlags::Private);
    v("showElementsOnHide", showElementsOnHide, Engine::FieldFlags::Private);
    v("elementsToHideOnOpen", elementsToHideOnOpen, Engine::FieldFlags::Private);
    v("elementsToShowOnHide", elementsToShowOnHide, Engine::FieldFlags::Private);
}

}  // namespace Tamrin
