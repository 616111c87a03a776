/*
 * Fans one call out to nine registration functions, from the engine's own types through records,
 * framework, interface, services, analytics and game to the two demos; a further layer joins by
 * adding its call here.
 */
#include "app/Types.h"

#include "analytics/AnalyticsTypes.h"
#include "demo/DemoComponents.h"
#include "demo/FrameworkDemo.h"
#include "engine/Registry.h"
#include "framework/FrameworkTypes.h"
#include "game/GameTypes.h"
#include "records/RecordTypes.h"
#include "services/ServiceTypes.h"
#include "ui/UiTypes.h"

namespace App {

void RegisterAllTypes() {
    Engine::RegisterEngineTypes();
    RegisterRecordTypes();
    Tamrin::RegisterFrameworkTypes();
    Tamrin::RegisterUiTypes();
    Tamrin::RegisterServiceTypes();
    RegisterAnalyticsTypes();
    RegisterGameTypes();
    Demo::RegisterDemoTypes();
    FrameworkDemo::RegisterTypes();
}

}  // namespace App
