#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class Text;
}

// The money label. On creation it replaces every listener of MoneyCountChangedSignal with its
// own, so only the newest label listens; it shows the announced value as plain digits.
class MoneyCountUI : public Engine::Component {
public:
    void Awake() override;
    void OnMoneyCountChanged(int32_t count);
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Text> _count;
};
