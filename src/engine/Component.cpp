#include "engine/Component.h"

#include <functional>
#include <unordered_map>
#include <utility>

#include "engine/Registry.h"
#include "engine/RoutineRunner.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace Engine {

namespace detail {
std::ptrdiff_t& CastOutcome(const std::type_info& target, const std::type_info& type) {
    using Pair = std::pair<const std::type_info*, const std::type_info*>;
    struct PairHash {
        size_t operator()(const Pair& p) const {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    // Keyed by the type_info objects' addresses: a class with two of them (one per shared
    // object) only has its outcome worked out twice. Map nodes stay put, so callers may keep
    // the reference.
    static std::unordered_map<Pair, std::ptrdiff_t, PairHash> outcomes;
    return outcomes.try_emplace(Pair{&target, &type}, kCastUnknown).first->second;
}
}  // namespace detail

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
