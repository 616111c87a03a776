/*
 * Watches the player's money and floats each gain up from the pointer position. OnInit takes the
 * starting sum as the baseline, and OnUpdate compares against it and moves it along. One popup
 * object serves every gain: a new one restarts it, and the end of the tween hides it.
 */
#include "game/SalePopupSystem.h"

#include <charconv>

#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "engine/World.h"

void SalePopupSystem::OnInit() {
    lastMoney_ = player->moneyCount();
    if (Engine::SceneObject* popup = _popup.Get()) popup->SetActive(false);
}

void SalePopupSystem::OnUpdate() {
    const int32_t money = player->moneyCount();
    if (money == lastMoney_) return;
    const int64_t gain = int64_t{money} - int64_t{lastMoney_};
    // Moved before the early return, so losses count too: 500, then 450, then 480 shows +$30.
    lastMoney_ = money;
    Engine::SceneObject* popup = _popup.Get();
    Engine::Text* text = _text.Get();
    if (gain <= 0 || !popup || !text) return;

    // "+$" and at most eleven digits fit a short string's own storage: no allocation per sale.
    char digits[24] = "+$";
    // to_chars writes no terminating null, so the text is taken as the range up to end.
    auto end = std::to_chars(digits + 2, digits + sizeof digits, gain).ptr;
    text->text.assign(digits, end);

    const glm::vec2 at = Engine::World::Current().GetInput().PointerPosition();
    // A float still running would go on moving the popup and hide it too early for the new gain.
    Engine::Tween::CancelAll(*popup);
    popup->GetTransform().SetLocalPosition(glm::vec3(at, 0.0f));
    popup->SetActive(true);
    Engine::Ref<Engine::SceneObject> shown(popup);
    Engine::Tween::MoveLocal(*popup, glm::vec3(at.x, at.y - _rise, 0.0f), _duration).OnComplete([shown] {
        if (Engine::SceneObject* p = shown.Get()) p->SetActive(false);
    });
}

void SalePopupSystem::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::GameSystem>(*this);
    v("_popup", _popup);
    v("_text", _text);
    v("_rise", _rise);
    v("_duration", _duration);
}
