#pragma once

namespace Tamrin {

// Registers the services' component and asset classes by class name and installs the pool's
// clear operation as the bootstrap's pool-clear hook. Idempotent.
void RegisterServiceTypes();

}  // namespace Tamrin
