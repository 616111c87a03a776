#pragma once
#include "framework/GameSystem.h"
#include "game/GarageResultScreen.h"

// Moves the main camera _zoomDistance along world Z in one second; the purchase result ends
// when it arrives.
class CameraZoomSystem : public Tamrin::GameSystemWithScreen<GarageResultScreen>,
                         public Tamrin::IIniting {
public:
    void OnInit() override;
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Tamrin::GameSystemWithScreen<GarageResultScreen>>(*this);
        v("_zoomDistance", _zoomDistance);
    }

private:
    float _zoomDistance = 0.0f;
};
