/*
 * Drives one panel through three separate pieces of state: the bid window's scale, the crown's
 * active flag and the slide between slots. _isShowedBid records what was asked for, not how far a
 * tween has got. Each panel part is checked before use.
 */
#include "game/BotUI.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

namespace {
constexpr float kPopSeconds = 0.25f;
}

void BotUI::VisitFields(Engine::FieldVisitor& v) {
    v("_bidWindow", _bidWindow);
    v("_bidValue", _bidValue);
    v("_crown", _crown);
    v("_isShowedBid", _isShowedBid);
}

// A panel with a missing part is named once here and then shows what it has, so the auction
// never stops over its display.
void BotUI::Awake() {
    if (!_bidWindow) Engine::Log::Error("BotUI on '{0}': _bidWindow is not set", Owner().Path());
    if (!_bidValue) Engine::Log::Error("BotUI on '{0}': _bidValue is not set", Owner().Path());
    if (!_crown) Engine::Log::Error("BotUI on '{0}': _crown is not set", Owner().Path());
    if (_bidWindow) _bidWindow->GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void BotUI::ShowBid(int32_t bid) {
    if (_bidWindow) {
        // Starting from zero makes a raised bid pop again while the window is already open.
        _bidWindow->GetTransform().SetLocalScale(glm::vec3(0.0f));
        Engine::Tween::Scale(*_bidWindow, glm::vec3(1.0f), kPopSeconds);
    }
    if (_bidValue) _bidValue->text = fmt::format("{0}", bid);
    _isShowedBid = true;
}

void BotUI::HideBid() {
    // The flag drops as the shrink starts, so a second call cannot replay it.
    if (!_isShowedBid) return;
    _isShowedBid = false;
    if (!_bidWindow) return;
    // Full size first, so a call in the middle of the pop still shrinks from 1 to 0.
    _bidWindow->GetTransform().SetLocalScale(glm::vec3(1.0f));
    Engine::Tween::Scale(*_bidWindow, glm::vec3(0.0f), kPopSeconds);
}

void BotUI::EnableCrown() {
    if (_crown) _crown->SetActive(true);
}

void BotUI::DisableCrown() {
    if (_crown) _crown->SetActive(false);
}

void BotUI::SlideTo(const glm::vec3& worldPosition, float seconds) {
    // The id and the target are stored together because Destination pairs them.
    slide_ = Engine::Tween::Move(Owner(), worldPosition, seconds).Id();
    slideTarget_ = worldPosition;
}

glm::vec3 BotUI::Destination() const {
    return Engine::Tween::IsRunning(slide_) ? slideTarget_ : GetTransform().Position();
}
