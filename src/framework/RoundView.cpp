/*
 * Passes each call on to Bootstrap's static state and keeps nothing of its own.
 */
#include "framework/RoundView.h"

#include <algorithm>

#include "framework/Bootstrap.h"

namespace Tamrin {

EGamestate RoundView::State() { return Bootstrap::currentState ? Bootstrap::currentState->Type() : EGamestate{}; }

std::span<const std::shared_ptr<Engine::Object>> RoundView::LoadRecords() {
    const auto& items = Bootstrap::itemsToInject;
    // Clamped: with 3 items and a previous count of 5 the span is empty, not an offset past the
    // end.
    const size_t first = std::min(Bootstrap::previousLoadItems, items.size());
    return std::span(items).subspan(first);
}

void RoundView::Restart(int sceneIndex) { Bootstrap::GameRestart(sceneIndex); }

void RoundView::StartAfresh() { Bootstrap::ResetForTests(); }

}  // namespace Tamrin
