#pragma once
#include <functional>

#include "engine/Handle.h"
#include "engine/Ui.h"
#include "ui/UIScreen.h"

// The intro's tap-to-continue button: hidden until Init, hidden again by the tap it answers.
class IntroScreen : public Tamrin::UIScreen {
public:
    void Subscribe() override;
    void Init(std::function<void()> callback);  // shows the button; the tap runs callback once

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void OnButtonClicked();
    void ShowButton(bool visible);

    Engine::Ref<Engine::Button> _tapToContinue;
    std::function<void()> _callback;
};
