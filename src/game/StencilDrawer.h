#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Material.h"

namespace Engine {
class SceneObject;
}

// Shows a copy of an item template drawn in one flat material, as a silhouette, at a spawn
// point. The scene may bind ShowItem; the game's systems do not call it.
class StencilDrawer : public Engine::Component {
public:
    // The copy, centred on where _spawnPoint stands and then pushed along its forward direction
    // by its bounds' diagonal; nullptr (with an error line) when there is nothing to show.
    Engine::SceneObject* ShowItem(const Engine::SceneObject& item);

    void VisitFields(Engine::FieldVisitor& v) override {
        v("_shadowMaterial", _shadowMaterial);
        v("_spawnPoint", _spawnPoint);
    }

private:
    std::shared_ptr<Engine::Material> _shadowMaterial;
    Engine::Ref<Engine::SceneObject> _spawnPoint;
};
