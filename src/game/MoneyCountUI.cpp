#include "game/MoneyCountUI.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "records/MoneyCountChangedSignal.h"

void MoneyCountUI::Awake() {
    if (!_count) Engine::Log::Error("MoneyCountUI on '{0}': _count is not set", Owner().Path());
    auto& signal = Engine::Signals::Get<MoneyCountChangedSignal>();
    signal.RemoveAllListeners();
    // The signal outlives the scene: the listener holds a handle, not the label itself, so a
    // change announced after the label was destroyed (during a restart) reaches nothing.
    signal.AddListener(Engine::WhileAlive(this, &MoneyCountUI::OnMoneyCountChanged), 0);
}

void MoneyCountUI::OnMoneyCountChanged(int32_t count) {
    if (Engine::Text* text = _count.Get()) text->text = fmt::format("{0}", count);
}

void MoneyCountUI::VisitFields(Engine::FieldVisitor& v) {
    v("_count", _count);
}
