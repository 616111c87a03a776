#pragma once
#include <glm/vec2.hpp>

#include "framework/GameSystem.h"

// Holds the offer's day range for the scene; nothing in the game chooses or changes the offer,
// so initialising does nothing.
class LimitedOfferSystem : public Tamrin::GameSystem, public Tamrin::IIniting {
public:
    void OnInit() override {}
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Tamrin::GameSystem>(*this);
        v("_offerDays", _offerDays);
    }

private:
    glm::vec2 _offerDays{0.0f};  // least and most days of an offer
};
