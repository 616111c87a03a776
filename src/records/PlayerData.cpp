#include "records/PlayerData.h"

#include <algorithm>
#include <limits>

#include "records/MoneyCountChangedSignal.h"

namespace Tamrin {

int32_t SaturateMoney(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void PlayerData::moneyCount(int32_t value) {
    _moneyCount = value < 1 ? 1000 : value;
    Engine::Signals::Get<MoneyCountChangedSignal>().Dispatch(value);
}

void PlayerData::AddMoney(int64_t amount) {
    // Any amount beyond twice the int32 range saturates the same way, and clamping it first
    // keeps the 64-bit sum itself from overflowing.
    constexpr int64_t limit = int64_t{1} << 33;
    moneyCount(SaturateMoney(int64_t{_moneyCount} + std::clamp(amount, -limit, limit)));
}

}  // namespace Tamrin
