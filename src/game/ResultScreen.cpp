#include "game/ResultScreen.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "game/SystemGuards.h"
#include "records/PlayerData.h"

namespace {
// The green and red of the purchase card's bars.
constexpr glm::vec4 kProfitGreen{0.176f, 0.745f, 0.376f, 1.0f};
constexpr glm::vec4 kLossRed{0.902f, 0.224f, 0.275f, 1.0f};
}  // namespace

void ResultScreen::Subscribe() {
    UIScreen::Subscribe();
    // The manager subscribes every panel in one go: a missing button is reported, not thrown.
    if (!_restartButton) {
        Engine::Log::Error("{0}: _restartButton is not set", ConfigWhere(*this));
        return;
    }
    _restartButton->AddListener(Engine::WhileAlive(this, &ResultScreen::ReloadLevel));
}

void ResultScreen::SetResult(int32_t initMoney, int32_t resultMoney) {
    // In 64 bits: the difference of two 32-bit amounts can pass either end of the range.
    const int64_t diff = int64_t(resultMoney) - int64_t(initMoney);
    if (_resultText) _resultText->text = diff >= 0 ? "PROFIT!" : "LOSE!";
    if (_counter) _counter->SetText(Tamrin::SaturateMoney(diff));
    if (Engine::Text* amount = _amount.Get()) {
        // The counter's boxes read as digits; the sign, the dollar and the colour make them money.
        const int64_t shown = Tamrin::SaturateMoney(diff);
        const char* sign = shown > 0 ? "+" : shown < 0 ? "-" : "";
        amount->text = fmt::format("{0}${1}", sign, shown < 0 ? -shown : shown);
        amount->color = diff >= 0 ? kProfitGreen : kLossRed;
    }
}

void ResultScreen::ReloadLevel() {
    if (reload) reload();
}

void ResultScreen::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::UIScreen>(*this);
    v("_resultText", _resultText);
    v("_restartButton", _restartButton);
    v("_counter", _counter);
    v("_amount", _amount);
}
