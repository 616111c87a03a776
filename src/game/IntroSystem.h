#pragma once
#include <cstdint>
#include <vector>

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "framework/GameSystem.h"
#include "game/IntroScreen.h"

// Opens every scene load. With showIntro set, a tap flies the camera from the opening view into
// _endPoint's pose over _moveTime; otherwise the camera jumps to that pose at once. Tutorial
// objects stay only while showTutorial is set. Quitting the application sets both flags again.
class IntroSystem : public Tamrin::GameSystemWithScreen<IntroScreen>, public Tamrin::IIniting {
public:
    Tamrin::ERecords NeededRecords() const override { return Tamrin::ERecords::Player; }
    void OnInit() override;
    void OnDestroy() override;  // the quitting subscription ends with the system

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Inherit<Tamrin::GameSystemWithScreen<IntroScreen>>(*this);
        v("_endPoint", _endPoint);
        v("_background", _background);
        v("_moveTime", _moveTime);
        v("_tutorial", _tutorial);
        v("_placeholders", _placeholders);
    }

private:
    void OnTapToContinuePressed();
    void LoadNextState();
    void OnApplicationEquitting();
    void Unsubscribe();

    Engine::Ref<Engine::SceneObject> _endPoint;
    Engine::Ref<Engine::SceneObject> _background;
    float _moveTime = 0.0f;
    std::vector<Engine::Ref<Engine::SceneObject>> _tutorial;
    // Scenery that holds the round garage's place in the opening view, so the flight heads for a
    // closed garage in the row rather than a gap; gone with the background, before the round's
    // garage is loaded into that place.
    std::vector<Engine::Ref<Engine::SceneObject>> _placeholders;
    uint64_t quitting_ = 0;  // the quitting subscription, 0 when there is none
};
