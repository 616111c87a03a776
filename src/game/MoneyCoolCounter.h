#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Ui.h"

// A number shown one character per label, right-aligned; _chars runs left to right and its
// length is the counter's width. A number wider than that loses its rightmost digits.
// With _fitToNumber, each label sits in a box of its own (its parent object): the boxes of the
// leading blanks are hidden and the counter slides so the boxes still shown stay centred, rather
// than leaving empty boxes that read as missing digits.
class MoneyCoolCounter : public Engine::Component {
public:
    void ClearCounter();  // every label empty
    void SetText(int32_t num);

    void VisitFields(Engine::FieldVisitor& v) override {
        v("_chars", _chars);
        v("_fitToNumber", _fitToNumber);
    }

private:
    void FitBoxes(size_t firstShown);
    std::vector<Engine::Ref<Engine::Text>> _chars;
    bool _fitToNumber = false;
    std::optional<float> homeX_;  // the counter's own x before any fitting
};
