#include "game/MoneyCountSystem.h"

#include "records/MoneyCountChangedSignal.h"

void MoneyCountSystem::OnInit() {
    // A stored record loads without the setter, so a first run arrives here with 0.
    if (player->moneyCount() <= 0) player->moneyCount(kFloorMoney);
    Engine::Signals::Get<MoneyCountChangedSignal>().Dispatch(player->moneyCount());
    game->initMoneyCount = player->moneyCount();
}
