#pragma once
#include <string>

#include "engine/Handle.h"
#include "engine/Ui.h"
#include "ui/UIScreen.h"

// The garage choice: bid or pass. The buttons only send the answer as a ChoiceSignal; the
// garage choice system decides what it means.
class GarageSelectingScreen : public Tamrin::UIScreen {
public:
    void Subscribe() override;
    // Bidding is out of reach this round: the bid button shows _disableSprite and takes no taps.
    void DisableButton();
    Engine::Button* bidButton() const { return _bid.Get(); }
    Engine::Button* passButton() const { return _pass.Get(); }

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void Bid();
    void Pass();

    Engine::Ref<Engine::Button> _bid;
    Engine::Ref<Engine::Button> _pass;
    std::string _disableSprite;
    std::string _defSprite;  // the bid button's own picture, taken in Subscribe
};
