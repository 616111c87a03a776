/*
 * Registers the configuration asset class by name; the function-local static runs the lambda on
 * the first call only.
 */
#include "records/RecordTypes.h"

#include "engine/Registry.h"
#include "records/GameConfig.h"

void RegisterRecordTypes() {
    static const bool registered = [] {
        Engine::Registry::Asset<Tamrin::GameConfig>("GameConfig");
        return true;
    }();
    (void)registered;
}
