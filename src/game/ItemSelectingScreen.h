#pragma once
#include <cstdint>

#include "engine/Handle.h"
#include "engine/Ui.h"
#include "ui/UIScreen.h"

// The panel of the selling phase: a counter of the items sold against the round's limit.
class ItemSelectingScreen : public Tamrin::UIScreen {
public:
    void SetSelledItemText(int32_t selledItem, int32_t max);  // "ITEMS SOLD:\n2/5"

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Tamrin::UIScreen>(*this);
        v("_selledItem", _selledItem);
    }

private:
    Engine::Ref<Engine::Text> _selledItem;
};
