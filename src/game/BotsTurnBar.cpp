/*
 * Each frame polls the auction for the seconds left in the bots' turn and turns them into the
 * bar's scale and fill.
 */
#include "game/BotsTurnBar.h"

#include <glm/vec3.hpp>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "game/BidSystem.h"
#include "game/BotsUI.h"

namespace {
constexpr double kTurnSeconds = 2.0;  // the auction's bots' turn
}

void BotsTurnBar::VisitFields(Engine::FieldVisitor& v) {
    v("_auction", _auction);
    v("_fill", _fill);
}

void BotsTurnBar::Awake() {
    if (!_auction) Engine::Log::Error("BotsTurnBar on '{0}': _auction is not set", Owner().Path());
    if (!_fill) Engine::Log::Error("BotsTurnBar on '{0}': _fill is not set", Owner().Path());
    GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void BotsTurnBar::Update() {
    const BidSystem* auction = _auction.Get();
    const double left = auction ? auction->BotsTurnLeft() : 0.0;
    GetTransform().SetLocalScale(glm::vec3(left > 0.0 ? 1.0f : 0.0f));
    // With 0.5 s left the fill is 0.5 / 2.0 = 0.25; an unset auction counts as 0 s left, which
    // also hides the bar.
    if (Engine::Image* fill = _fill.Get()) fill->fillAmount = static_cast<float>(left / kTurnSeconds);
}
