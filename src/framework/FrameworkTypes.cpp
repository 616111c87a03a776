/*
 * Registers the record, screen and framework component classes with the engine's registry through
 * a single call.
 */
#include "framework/FrameworkTypes.h"

#include "engine/Registry.h"
#include "framework/Bootstrap.h"
#include "framework/GameStateInstaller.h"
#include "framework/GameStateSetuper.h"
#include "framework/InjectionsInstaller.h"
#include "records/RecordTypes.h"
#include "ui/UiTypes.h"

namespace Tamrin {

void RegisterFrameworkTypes() {
    // The static's initialiser runs once, so later calls skip the lambda; if a registration
    // throws, the next call runs it again.
    static const bool registered = [] {
        RegisterRecordTypes();
        RegisterUiTypes();
        Engine::Registry::Component<Bootstrap>("Bootstrap");
        Engine::Registry::Component<GameStateInstaller>("GameStateInstaller");
        Engine::Registry::Component<GameStateSetuper>("GameStateSetuper");
        Engine::Registry::Component<InjectionsInstaller>("InjectionsInstaller");
        return true;
    }();
    (void)registered;
}

}  // namespace Tamrin
