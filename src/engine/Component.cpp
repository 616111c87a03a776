#include "engine/Component.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/Registry.h"
#include "engine/RoutineRunner.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace Engine {

namespace detail {
const std::type_info& CanonicalTypeOf(const std::type_info& type) {
    // A class local to one translation unit (libstdc++ starts its name with '*'; any mangled
    // name of an anonymous namespace holds _GLOBAL__N) has one type_info, and two such classes
    // may share a name: these are never merged by name.
    const char* name = type.name();
    if (name[0] == '*' || std::strstr(name, "_GLOBAL__N")) return type;
    static std::mutex guard;
    static std::unordered_map<std::string_view, const std::type_info*> first;
    const std::lock_guard<std::mutex> lock(guard);
    return *first.try_emplace(std::string_view(name), &type).first->second;
}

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

// `typeid(*this)` gives the most derived class, so a base pointer still yields the concrete
// component's name.
const std::string& Component::TypeName() const { return Registry::NameOf(typeid(*this)); }

void Component::SetEnabled(bool enabled) {
    // Setting the same value again leaves the activity version alone, so caches built on it stay
    // valid.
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
