/*
 * Spreads a number's characters over a row of labels, skipping unset ones.
 */
#include "game/MoneyCoolCounter.h"

#include <string>

void MoneyCoolCounter::ClearCounter() {
    for (const auto& label : _chars)
        if (label) label->text.clear();
}

void MoneyCoolCounter::SetText(int32_t num) {
    ClearCounter();
    std::string s = std::to_string(num);
    // Pads on the left so that s[i] exists for each label: 42 on five labels becomes three spaces,
    // then 4 and 2.
    if (s.size() < _chars.size()) s.insert(0, _chars.size() - s.size(), ' ');
    for (size_t i = _chars.size(); i-- > 0;)
        if (_chars[i]) _chars[i]->text.assign(1, s[i]);
}
