#pragma once
#include <vector>

#include "engine/Component.h"
#include "records/EGamestate.h"

namespace Tamrin {

// Scene description of one game state. The systems are components on the object's direct
// children, in child order; an inactive child contributes nothing.
class GameStateSetuper : public Engine::Component {
public:
    EGamestate Type() const { return type; }
    bool IsRestarting() const { return isRestarting; }
    bool UseAdditionalScreens() const { return useAdditionalScreens; }
    bool UseAdditionalStates() const { return useAdditionalStates; }
    const std::vector<EGamestate>& AllowedTransitions() const { return allowedTransitions; }
    const std::vector<EGamestate>& AdditionalStatesInTheBegining() const { return additionalStatesInTheBegining; }
    const std::vector<EGamestate>& AdditionalStatesInTheEnd() const { return additionalStatesInTheEnd; }
    const std::vector<EGamestate>& AdditionalScreens() const { return additionalScreens; }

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
