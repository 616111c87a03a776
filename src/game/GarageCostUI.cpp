/*
 * Writes the cost into a text label, or logs an error if the label is unset.
 */
#include "game/GarageCostUI.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

void GarageCostUI::SetCost(int32_t cost) {
    Engine::Text* text = _garageCost.Get();
    if (!text) {
        Engine::Log::Error("GarageCostUI on '{0}': _garageCost is not set", Owner().Path());
        return;
    }
    // Only {0} is replaced; the dollar sign is literal, so 1500 gives "$1500".
    text->text = fmt::format("GARAGE COST:\n${0}", cost);
}

void GarageCostUI::VisitFields(Engine::FieldVisitor& v) {
    v("_garageCost", _garageCost);
}
