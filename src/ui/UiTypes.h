#pragma once

namespace Tamrin {

// Registers the screen classes (UIManager, UIScreen) by class name. Idempotent.
void RegisterUiTypes();

}  // namespace Tamrin
