/*
 * Switches the raise button between a locked and an open look, changing picture, caption and
 * interactability together. Subscribe has to run before the first DisableButton, since it saves
 * the scene picture that EnableButton later restores. Parts that are not set are skipped.
 */
#include "game/BidSystemScreen.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Ui.h"
#include "game/BotsUI.h"

void BidSystemScreen::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::UIScreen>(*this);
    v("_raiseButton", _raiseButton);
    v("_skipButton", _skipButton);
    v("_botsUI", _botsUI);
    v("_disableSprite", _disableSprite);
    v("_text", _text);
    v("_defSprite", _defSprite);
    v("_lockReason", _lockReason);
}

// Runs inside the screen manager's creation step, so a missing part is reported, never
// thrown: the other panels still subscribe, and the buttons do what their parts allow.
void BidSystemScreen::Subscribe() {
    Tamrin::UIScreen::Subscribe();
    const std::string where = "BidSystemScreen on '" + Owner().Path() + "': ";
    if (!_skipButton) Engine::Log::Error("{0}_skipButton is not set", where);
    if (!_botsUI) Engine::Log::Error("{0}_botsUI is not set", where);
    if (!_text) Engine::Log::Error("{0}_text is not set", where);
    if (!_raiseButton) {
        Engine::Log::Error("{0}_raiseButton is not set", where);
        return;
    }
    // Read while the button still shows its scene picture; after DisableButton this would save the
    // inactive one.
    _defSprite = _raiseButton->Picture();
}

void BidSystemScreen::DisableButton() {
    // Set before the button check, so the caption still changes when only the button is missing.
    if (_text) _text->text = "RAISE";
    if (!_raiseButton) return;
    _raiseButton->SetPicture(_disableSprite);
    _raiseButton->interactable = false;
}

void BidSystemScreen::ShowLockReason(std::string_view reason) {
    if (Engine::Text* text = _lockReason.Get()) text->text = std::string(reason);
}

void BidSystemScreen::EnableButton(int32_t bid) {
    // A bid of 1500 gives "RAISE" with "$1500" on the line below.
    if (_text) _text->text = fmt::format("RAISE\n${0}", bid);
    ShowLockReason("");
    if (!_raiseButton) return;
    _raiseButton->SetPicture(_defSprite);
    _raiseButton->interactable = true;
}
