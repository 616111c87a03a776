#include "engine/Component.h"

#include "engine/Registry.h"
#include "engine/RoutineRunner.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

const std::string& Component::TypeName() const { return Registry::NameOf(typeid(*this)); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ActivityChanged();
}

RoutineId Component::StartRoutine(Routine routine) {
    World* world = owner_ ? owner_->GetWorld() : nullptr;
    if (!world || !IsAlive()) return {};
    return world->GetRoutines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (World* world = owner_ ? owner_->GetWorld() : nullptr) world->GetRoutines().Stop(id);
}

void Component::StopAllRoutines() {
    if (World* world = owner_ ? owner_->GetWorld() : nullptr) world->GetRoutines().StopAll(*this);
}

}  // namespace Engine
