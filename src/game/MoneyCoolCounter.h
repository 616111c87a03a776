#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Ui.h"

// A number shown one character per label, right-aligned; _chars runs left to right and its
// length is the counter's width. A number wider than that loses its rightmost digits.
class MoneyCoolCounter : public Engine::Component {
public:
    void ClearCounter();  // every label empty
    void SetText(int32_t num);

    void VisitFields(Engine::FieldVisitor& v) override { v("_chars", _chars); }

private:
    std::vector<Engine::Ref<Engine::Text>> _chars;
};
