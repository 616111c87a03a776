#pragma once
// What a system needs from its scene before it can act. A missing piece is a configuration
// error: these say which system and where, instead of reading through an empty handle.
#include <stdexcept>
#include <string>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "game/Garage.h"
#include "records/GameData.h"

inline std::string ConfigWhere(const Engine::Component& asker) {
    return asker.TypeName() + " on '" + asker.Owner().Path() + "'";
}

// The round's garage, put into the per-round record by the loading state.
inline Garage& RoundGarage(const Tamrin::GameData& game, const Engine::Component& asker) {
    if (Garage* garage = game.currentGarage.Get()) return *garage;
    throw std::runtime_error(ConfigWhere(asker) +
                             ": the round has no garage (currentGarage is empty)");
}

// The camera the scene is seen through.
inline Engine::Camera& MainCamera(const Engine::Component& asker) {
    if (Engine::Camera* camera = Engine::Camera::Main()) return *camera;
    throw std::runtime_error(ConfigWhere(asker) + ": the scene has no main camera");
}

// The system's panel; empty when the scene has no panel of its class.
template <class T>
T& RequiredPanel(const Engine::Ref<T>& screen, const Engine::Component& asker) {
    if (T* panel = screen.Get()) return *panel;
    throw std::runtime_error(ConfigWhere(asker) + ": the scene has no panel for this system");
}
