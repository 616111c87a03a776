/*
 * Runs a stored callback when the button is tapped. Init has to come after Subscribe, whose last
 * step would hide the button again.
 */
#include "game/IntroScreen.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/SystemGuards.h"

void IntroScreen::Subscribe() {
    UIScreen::Subscribe();
    // The manager subscribes every panel in one go: a missing button is reported, not thrown.
    if (!_tapToContinue) {
        Engine::Log::Error("{0}: _tapToContinue is not set", ConfigWhere(*this));
        return;
    }
    _tapToContinue->AddListener(Engine::WhileAlive(this, &IntroScreen::OnButtonClicked));
    ShowButton(false);
}

void IntroScreen::Init(std::function<void()> callback) {
    _callback = std::move(callback);
    ShowButton(true);
}

void IntroScreen::OnButtonClicked() {
    if (_callback) _callback();
    // _callback stays stored after the tap, so hiding the button is what keeps it from running
    // again.
    ShowButton(false);
}

void IntroScreen::ShowButton(bool visible) {
    // An unset button is passed over quietly because Subscribe has already logged it.
    if (_tapToContinue) _tapToContinue->Owner().SetActive(visible);
}

void IntroScreen::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::UIScreen>(*this);
    v("_tapToContinue", _tapToContinue);
}
