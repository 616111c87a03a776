#pragma once
// Small behaviours for the demo scene, which shows every feature the window draws or plays.
#include "engine/Camera.h"
#include "engine/Particles.h"
#include "engine/Tween.h"
#include "engine/Ui.h"

namespace Demo {

// Turns its object steadily, degrees per second about each local axis.
class Spinner : public Engine::Component {
public:
    glm::vec3 degreesPerSecond{0.0f, 90.0f, 0.0f};
    void VisitFields(Engine::FieldVisitor& v) override;
    void Update() override;
};

// Bobs its object up and down with move tweens, each leg starting the next when it completes.
class Bobber : public Engine::Component {
public:
    float height = 0.5f;
    float duration = 0.8f;  // seconds per leg
    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;

private:
    void Leg();  // up when up_, else down; the next leg goes the other way
    float baseY_ = 0.0f;
    bool up_ = true;
};

// Plays a particle burst and a sound when its button is clicked or the scene is tapped; a tap
// on a collider moves the burst to the point hit.
class BurstOnTap : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleEffect> effect;
    Engine::Ref<Engine::SoundSource> sound;
    Engine::Ref<Engine::Button> button;
    bool onSceneTap = true;
    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void Burst();
    int BurstCount() const { return bursts_; }

private:
    int bursts_ = 0;
};

// Sweeps an image's fill amount and a slider's value back and forth.
class FillCycler : public Engine::Component {
public:
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::Slider> slider;
    float period = 4.0f;  // seconds for empty -> full -> empty
    void VisitFields(Engine::FieldVisitor& v) override;
    void Update() override;

private:
    float phase_ = 0.0f;
};

void RegisterDemoTypes();  // idempotent

}  // namespace Demo
