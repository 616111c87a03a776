#include "game/StencilDrawer.h"

#include <glm/geometric.hpp>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

Engine::SceneObject* StencilDrawer::ShowItem(const Engine::SceneObject& item) {
    const Engine::SceneObject* spawnPoint = _spawnPoint.Get();
    if (!spawnPoint) {
        Engine::Log::Error("StencilDrawer on '{}': field _spawnPoint names no object",
                           Owner().Path());
        return nullptr;
    }
    if (!_shadowMaterial)
        Engine::Log::Error("StencilDrawer on '{}': field _shadowMaterial names no material",
                           Owner().Path());
    Engine::World& world = *Owner().GetWorld();
    const Engine::Transform& spawn = spawnPoint->GetTransform();
    Engine::SceneObject* copy = world.Instantiate(item, spawn.Position(), spawn.Rotation());
    if (!copy) return nullptr;
    // An item's mesh may sit on a child of its root; the first renderer is the item's.
    Engine::MeshRenderer* renderer = copy->GetComponentInChildren<Engine::MeshRenderer>();
    if (!renderer) {
        Engine::Log::Error("StencilDrawer on '{}': item '{}' has no mesh renderer to draw",
                           Owner().Path(), item.Name());
        return copy;
    }
    const Engine::Bounds bounds = renderer->WorldBounds();
    Engine::Transform& t = copy->GetTransform();
    t.SetPosition(t.Position() + (t.Position() - bounds.center));
    t.SetPosition(t.Position() + t.Forward() * glm::length(bounds.size()));
    // A renderer without slots still draws its one mesh, in its colour: it gets one slot, so
    // that the copy is drawn in the shadow material all the same.
    if (renderer->materials.empty()) renderer->materials.resize(1);
    for (std::shared_ptr<Engine::Material>& slot : renderer->materials) slot = _shadowMaterial;
    return copy;
}
