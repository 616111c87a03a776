#pragma once

namespace Tamrin {

// Registers the framework's component classes (Bootstrap, GameStateInstaller, GameStateSetuper,
// InjectionsInstaller) by class name, together with the record and screen classes they use.
// Idempotent.
void RegisterFrameworkTypes();

}  // namespace Tamrin
