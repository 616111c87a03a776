/*
 * Enters the service classes in the engine's registry under fixed names, once per process, and
 * hands the pooling system's clear function to the bootstrap on each call.
 */
#include "services/ServiceTypes.h"

#include "engine/Registry.h"
#include "framework/Bootstrap.h"
#include "services/CameraInstaller.h"
#include "services/CollisionListener.h"
#include "services/PlayerDataInstaller.h"
#include "services/PoolInstaller.h"
#include "services/PoolingSystem.h"

namespace Tamrin {

void RegisterServiceTypes() {
    // The initializer of a function-local static runs on the first call only, and concurrent first
    // callers wait for it, so a repeated call registers nothing twice.
    static const bool registered = [] {
        Engine::Registry::Component<PoolInstaller>("PoolInstaller");
        Engine::Registry::Component<PlayerDataInstaller>("PlayerDataInstaller");
        Engine::Registry::Component<CameraInstaller>("CameraInstaller");
        Engine::Registry::Component<CollisionListener>("CollisionListener");
        Engine::Registry::Component<CollisionListener2D>("CollisionListener2D");
        Engine::Registry::Asset<Tamrin::Pool>("Pool");
        return true;
    }();
    (void)registered;
    // Outside the once-only block: the bootstrap's test reset forgets the hook.
    Bootstrap::SetPoolClearHook(&PoolingSystem::Clear);
}

}  // namespace Tamrin
