/*
 * Animates the demo scene by moving transforms and by driving the effects, sounds and widgets its
 * components refer to. Spinning and filling advance by each frame's delta time, while bobbing is a
 * chain of tweens that renews itself on completion. Unset references are skipped, so a partly
 * wired component still runs.
 */
#include "demo/DemoComponents.h"

#include <cmath>

#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace Demo {

void Spinner::VisitFields(Engine::FieldVisitor& v) { v("degreesPerSecond", degreesPerSecond); }

void Spinner::Update() {
    float dt = Owner().GetWorld()->GetTime().DeltaTime();
    Engine::Transform& t = GetTransform();
    // Multiplying on the right turns about the object's own axes; 90 degrees per second over 0.5 s
    // adds 45 degrees.
    t.SetLocalRotation(t.LocalRotation() * glm::quat(glm::radians(degreesPerSecond * dt)));
}

void Bobber::VisitFields(Engine::FieldVisitor& v) {
    v("height", height);
    v("duration", duration);
}

void Bobber::Start() {
    baseY_ = GetTransform().Position().y;
    up_ = true;
    Leg();
}

void Bobber::Leg() {
    // Both targets derive from the height saved in Start, so repeated legs don't drift.
    const float target = up_ ? baseY_ + height : baseY_;
    up_ = !up_;
    Engine::Tween::MoveY(Owner(), target, duration)
        .SetEase(Engine::EEase::QuadraticInOut)
        .OnComplete(Engine::WhileAlive(this, &Bobber::Leg));
}

void BurstOnTap::VisitFields(Engine::FieldVisitor& v) {
    v("effect", effect);
    v("sound", sound);
    v("button", button);
    v("onSceneTap", onSceneTap);
}

void BurstOnTap::Start() {
    if (Engine::Button* b = button.Get())
        b->AddListener(Engine::WhileAlive(this, &BurstOnTap::Burst));
}

void BurstOnTap::Update() {
    Engine::World& world = *Owner().GetWorld();
    if (!onSceneTap || !world.GetInput().PointerDown()) return;
    Engine::ParticleEffect* fx = effect.Get();
    Engine::Camera* camera = Engine::Camera::Main();
    Engine::RaycastHit hit;
    // A miss leaves the effect where it was, yet the burst below still plays.
    if (fx && camera && world.GetPhysics().Raycast(camera->ScreenPointToRay(world.GetInput().PointerPosition()), hit))
        fx->GetTransform().SetPosition(hit.point);
    Burst();
}

void BurstOnTap::Burst() {
    ++bursts_;
    if (Engine::ParticleEffect* fx = effect.Get()) fx->Play();
    if (Engine::SoundSource* s = sound.Get()) s->Play();
}

void FillCycler::VisitFields(Engine::FieldVisitor& v) {
    v("image", image);
    v("slider", slider);
    v("period", period);
}

void FillCycler::Update() {
    // Guards the division below; the widgets then keep their values.
    if (period <= 0.0f) return;
    phase_ = std::fmod(phase_ + Owner().GetWorld()->GetTime().DeltaTime() / period, 1.0f);
    // Triangle wave: phase 0 gives 0, 0.5 gives 1, 0.75 gives 0.5.
    float amount = 1.0f - std::fabs(2.0f * phase_ - 1.0f);
    if (Engine::Image* i = image.Get()) i->fillAmount = amount;
    if (Engine::Slider* s = slider.Get()) s->SetValue(s->minValue + amount * (s->maxValue - s->minValue));
}

void RegisterDemoTypes() {
    Engine::Registry::Component<Spinner>("Spinner");
    Engine::Registry::Component<Bobber>("Bobber");
    Engine::Registry::Component<BurstOnTap>("BurstOnTap");
    Engine::Registry::Component<FillCycler>("FillCycler");
}

}  // namespace Demo
