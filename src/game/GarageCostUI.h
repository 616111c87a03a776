#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class Text;
}

// The label with the round's garage cost (its bid step): "GARAGE COST:" over "$<cost>".
class GarageCostUI final : public Engine::Component {
public:
    void SetCost(int32_t cost);
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Ref<Engine::Text> _garageCost;
};
