#include "app/Types.h"

#include "engine/Registry.h"

namespace App {

void RegisterAllTypes() {
    Engine::RegisterEngineTypes();
}

}  // namespace App
