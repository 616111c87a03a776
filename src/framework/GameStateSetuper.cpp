/*
 * Passes the setuper's scene fields to a visitor by name; GameStateInstaller later reads them
 * through the getters.
 */
#include "framework/GameStateSetuper.h"

namespace Tamrin {

void GameStateSetuper::VisitFields(Engine::FieldVisitor& v) {
    using Engine::FieldFlags::Private;
    v("type", type, Private);
    v("isRestarting", isRestarting, Private);
    // Each switch is separate from its list: when off, the installer ignores a filled list.
    v("useAdditionalScreens", useAdditionalScreens, Private);
    v("useAdditionalStates", useAdditionalStates, Private);
    v("allowedTransitions", allowedTransitions, Private);
    v("additionalStatesInTheBegining", additionalStatesInTheBegining, Private);
    v("additionalStatesInTheEnd", additionalStatesInTheEnd, Private);
    v("additionalScreens", additionalScreens, Private);
}

}  // namespace Tamrin
