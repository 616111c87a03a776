#include "records/PlayerData.h"

#include "records/MoneyCountChangedSignal.h"

namespace Tamrin {

void PlayerData::moneyCount(int32_t value) {
    _moneyCount = value < 1 ? 1000 : value;
    Engine::Signals::Get<MoneyCountChangedSignal>().Dispatch(value);
}

}  // namespace Tamrin
