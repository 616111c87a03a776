#include "game/ResultScreen.h"

#include "engine/Log.h"
#include "game/SystemGuards.h"
#include "records/PlayerData.h"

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
}

void ResultScreen::ReloadLevel() {
    if (reload) reload();
}

void ResultScreen::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::UIScreen>(*this);
    v("_resultText", _resultText);
    v("_restartButton", _restartButton);
    v("_counter", _counter);
}
