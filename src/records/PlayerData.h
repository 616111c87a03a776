#pragma once
#include <cstdint>

#include "engine/Fields.h"
#include "engine/Object.h"

namespace Tamrin {

// A money sum clamped to the int32 range: money arithmetic is done in 64 bits and saturates.
int32_t SaturateMoney(int64_t value);

struct LimitedOffer {
    int32_t itemID = 0;  // index into the catalogue's good items of the item that sells at 3x
    bool reset = false;  // stored and loaded, nothing else reads it
    void VisitFields(Engine::FieldVisitor& v) {
        v("itemID", itemID);
        v("reset", reset);
    }
};

// The persisted player record. Its stored form is the field list below, in this order.
class PlayerData : public Engine::Object {
public:
    LimitedOffer offer;
    bool showIntro = false;
    bool showTutorial = false;

    int32_t moneyCount() const { return _moneyCount; }
    // Stores values below 1 as 1000 (the player is never stored broke) and announces the value
    // passed in, not the stored one, on MoneyCountChangedSignal.
    void moneyCount(int32_t value);
    // Adds (or, negative, takes) an amount through the setter. The sum saturates at the int32
    // limits instead of wrapping, so a huge sale cannot turn the money negative.
    void AddMoney(int64_t amount);

    // Loading goes through the visitor, so a stored record bypasses the write rule.
    void VisitFields(Engine::FieldVisitor& v) {
        v("_moneyCount", _moneyCount, Engine::FieldFlags::Private);
        v("offer", offer);
        v("showIntro", showIntro);
        v("showTutorial", showTutorial);
    }

private:
    int32_t _moneyCount = 0;
};

}  // namespace Tamrin
