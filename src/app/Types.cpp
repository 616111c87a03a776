#include "app/Types.h"

#include "analytics/AnalyticsTypes.h"
#include "engine/Registry.h"

namespace App {

void RegisterAllTypes() {
    Engine::RegisterEngineTypes();
    RegisterAnalyticsTypes();
}

}  // namespace App
