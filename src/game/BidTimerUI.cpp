/*
 * Shows a timer value as a fill amount and a caption; Awake logs parts that are not set, and
 * SetTimer skips them.
 */
#include "game/BidTimerUI.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Rounding.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

void BidTimerUI::VisitFields(Engine::FieldVisitor& v) {
    v("_slider", _slider);
    v("_text", _text);
}

void BidTimerUI::Awake() {
    if (!_slider) Engine::Log::Error("BidTimerUI on '{0}': _slider is not set", Owner().Path());
    if (!_text) Engine::Log::Error("BidTimerUI on '{0}': _text is not set", Owner().Path());
}

void BidTimerUI::SetTimer(float timer) {
    if (_slider) _slider->fillAmount = timer / 10.0f;
    // Halves go to the even number: 2.5 shows as 00:02, 3.5 as 00:04.
    const int32_t seconds = Engine::RoundHalfToEven(timer);
    if (_text) _text->text = fmt::format("00:{0:0>2}", seconds);
}
