#pragma once
#include <vector>

#include "engine/Component.h"
#include "records/EGamestate.h"

namespace Tamrin {

class GameSystem;

// Scene description of one game state. The systems are components on the object's direct
// children, in child order; an inactive child contributes nothing.
class GameStateSetuper final : public Engine::Component {
public:
    EGamestate Type() const { return type; }
    bool IsRestarting() const { return isRestarting; }
    bool UseAdditionalScreens() const { return useAdditionalScreens; }
    bool UseAdditionalStates() const { return useAdditionalStates; }
    const std::vector<EGamestate>& AllowedTransitions() const { return allowedTransitions; }
    const std::vector<EGamestate>& AdditionalStatesInTheBegining() const { return additionalStatesInTheBegining; }
    const std::vector<EGamestate>& AdditionalStatesInTheEnd() const { return additionalStatesInTheEnd; }
    const std::vector<EGamestate>& AdditionalScreens() const { return additionalScreens; }
    // The state's systems as the scene describes them: the first system of each active child,
    // in child order. The installer and the validator both read a state this way.
    std::vector<GameSystem*> Systems() const;

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    EGamestate type{};
    bool isRestarting = false;
    bool useAdditionalScreens = false;
    bool useAdditionalStates = false;
    std::vector<EGamestate> allowedTransitions;  // empty: the state can never be left
    std::vector<EGamestate> additionalStatesInTheBegining;
    std::vector<EGamestate> additionalStatesInTheEnd;
    std::vector<EGamestate> additionalScreens;
};

}  // namespace Tamrin
