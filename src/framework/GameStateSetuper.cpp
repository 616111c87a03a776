/*
 * Holds one state's scene settings as visitable fields and gathers that state's systems from the
 * children of its own object.
 */
#include "framework/GameStateSetuper.h"

#include "engine/SceneObject.h"
#include "framework/GameSystem.h"

namespace Tamrin {

void GameStateSetuper::VisitFields(Engine::FieldVisitor& v) {
    using Engine::FieldFlags::Private;
    v("type", type, Private);
    v("isRestarting", isRestarting, Private);
    v("useAdditionalScreens", useAdditionalScreens, Private);
    v("useAdditionalStates", useAdditionalStates, Private);
    v("allowedTransitions", allowedTransitions, Private);
    v("additionalStatesInTheBegining", additionalStatesInTheBegining, Private);
    v("additionalStatesInTheEnd", additionalStatesInTheEnd, Private);
    v("additionalScreens", additionalScreens, Private);
}

// Children A (active, with a system), B (inactive), C (no system) and D (active, with a system)
// give [A's, D's]. GameState keeps this order, so it decides which OnInit and OnUpdate run first.
std::vector<GameSystem*> GameStateSetuper::Systems() const {
    std::vector<GameSystem*> systems;
    const Engine::SceneObject& object = Owner();
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        const Engine::SceneObject* child = object.Child(i);
        if (!child->ActiveSelf()) continue;
        if (auto* system = child->GetComponent<GameSystem>()) systems.push_back(system);
    }
    return systems;
}

}  // namespace Tamrin
