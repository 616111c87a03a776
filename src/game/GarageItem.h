#pragma once
#include <cstdint>

#include "engine/Component.h"

// A sellable item, on every item template and on the items placed in a garage template. Cost
// above kGoodAbove makes it a good item, kGoodAbove or less a bad one.
class GarageItem final : public Engine::Component {
public:
    static constexpr int32_t kGoodAbove = 100;
    bool IsGood() const { return _cost > kGoodAbove; }
    int32_t cost() const { return _cost; }
    bool isSelected() const { return _isSelected; }
    void SelectItem() { _isSelected = true; }
    void DeselectItem() { _isSelected = false; }
    // Equal by object name with every "(Clone)" removed, so a copy equals its template; anything
    // that is not a live GarageItem is equal only when it is this very item.
    bool Equals(const Engine::Object* other) const;

    void VisitFields(Engine::FieldVisitor& v) override {
        v("_cost", _cost);
        v("_isSelected", _isSelected);
    }

private:
    int32_t _cost = 0;
    bool _isSelected = false;
};
