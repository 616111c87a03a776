#pragma once
#include <cstdint>
#include <functional>

#include "engine/Handle.h"
#include "engine/Ui.h"
#include "game/MoneyCoolCounter.h"
#include "ui/UIScreen.h"

// The round's result: "PROFIT!" or "LOSE!" over the money counter, the amount as money beside it
// when the scene has a label for it, and the restart button.
class ResultScreen : public Tamrin::UIScreen {
public:
    std::function<void()> reload;  // what the restart button does; set by the result system

    void Subscribe() override;
    void SetResult(int32_t initMoney, int32_t resultMoney);
    void ReloadLevel();  // runs reload, if set
    Engine::Button* restartButton() const { return _restartButton.Get(); }

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Text> _resultText;
    Engine::Ref<Engine::Button> _restartButton;
    Engine::Ref<MoneyCoolCounter> _counter;
    // Optional: the same amount as money beside the counter's digits, signed and coloured.
    Engine::Ref<Engine::Text> _amount;
};
