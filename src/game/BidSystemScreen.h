#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "ui/UIScreen.h"

class BotsUI;
namespace Engine {
class Button;
class Text;
}  // namespace Engine

// The auction panel: the raise button with its caption and two pictures, the skip button and
// the bidders' panels.
class BidSystemScreen : public Tamrin::UIScreen {
public:
    Engine::Button* raiseButton() const { return _raiseButton.Get(); }
    Engine::Button* skipButton() const { return _skipButton.Get(); }
    BotsUI* botsUI() const { return _botsUI.Get(); }

    void Subscribe() override;       // keeps the raise button's scene picture as its active look
    void DisableButton();            // "RAISE", the inactive picture, not interactable
    void EnableButton(int32_t bid);  // "RAISE\n$<bid>", the scene picture, interactable; no reason shown
    // Beside a locked button, why it is locked: the caption stays "RAISE".
    void ShowLockReason(std::string_view reason);

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Button> _raiseButton;
    Engine::Ref<Engine::Button> _skipButton;
    Engine::Ref<BotsUI> _botsUI;
    std::string _disableSprite;
    Engine::Ref<Engine::Text> _text;
    std::string _defSprite;
    Engine::Ref<Engine::Text> _lockReason;  // optional
};
