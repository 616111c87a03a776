#include "game/GarageResultScreen.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Log.h"
#include "framework/Bootstrap.h"

namespace {

// Where the deal sits between "R or more below the price" (0) and "R or more above it" (1).
// Differences are taken in 64 bits, so no pair of amounts overflows before the clamp.
float DealPosition(int64_t bid, int64_t real, int64_t range) {
    if (range <= 0) {
        // Unusable range: the bars still tell a gain from a loss, as they would for a tiny one.
        if (real > bid) return 1.0f;
        if (real < bid) return 0.0f;
        return 0.5f;
    }
    const int64_t d = std::clamp(real - bid, -range, range);
    return static_cast<float>(d - (-range)) / static_cast<float>(range - (-range));
}

}  // namespace

void GarageResultScreen::SetValues(int32_t bid, int32_t real) {
    if (_valueRange <= 0)
        Engine::Log::Error("GarageResultScreen on '{0}': _valueRange is {1}, it must be above 0",
                           Owner().Path(), _valueRange);
    const float t = DealPosition(bid, real, _valueRange);
    const glm::vec4 realColor = _gradient.Evaluate(t);
    const glm::vec4 paidColor = _gradient.Evaluate(1.0f - t);

    if (_totalPaidSlider) _totalPaidSlider->SetValue(1.0f - t);
    if (_readValueSlider) _readValueSlider->SetValue(t);
    if (_totalPaid) {
        _totalPaid->text = fmt::format("${0}", bid);
        _totalPaid->color = paidColor;
    }
    if (_realValue) {
        _realValue->text = fmt::format("${0}", real);
        _realValue->color = realColor;
    }
    if (_total) _total->color = paidColor;
    if (_real) _real->color = realColor;
}

void GarageResultScreen::EnableTap() {
    LoadNextState();
}

void GarageResultScreen::LoadNextState() {
    Tamrin::Bootstrap::ChangeGameState(Tamrin::EGamestate::ItemSelecting);
}

void GarageResultScreen::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::UIScreen>(*this);
    v("_valueRange", _valueRange);
    v("_totalPaid", _totalPaid);
    v("_realValue", _realValue);
    v("_totalPaidSlider", _totalPaidSlider);
    v("_readValueSlider", _readValueSlider);
    v("_total", _total);
    v("_real", _real);
    v("_gradient", _gradient);
    v("_tapToContinue", _tapToContinue);
    v("_button", _button);
}
