/*
 * Refills game->bots from empty, so a bot's id equals its index in that list.
 */
#include "game/BotLoadingSystem.h"

void BotLoadingSystem::OnInit() {
    game->bots.clear();
    for (int32_t id = 0; id < _botCount; ++id) game->bots.emplace_back(id);
}

void BotLoadingSystem::VisitFields(Engine::FieldVisitor& v) {
    v.Inherit<Tamrin::GameSystem>(*this);
    v("_botCount", _botCount);
}
