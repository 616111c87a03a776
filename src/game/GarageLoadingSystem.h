#pragma once
#include <vector>

#include "engine/Handle.h"
#include "framework/GameSystem.h"

class Garage;

// Loading: reloads the item catalogue, copies a random garage template into the scene, fills
// it, reports the level start and moves on to the garage choice. An empty template list is a
// configuration error: it is logged and the game stays in Loading.
class GarageLoadingSystem : public Tamrin::GameSystem, public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override { return Tamrin::ERecords::Game; }
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override;
    const std::vector<Engine::Ref<Garage>>& GarageTemplates() const { return _garageTemplates; }

private:
    std::vector<Engine::Ref<Garage>> _garageTemplates;  // template roots carrying a Garage
};
