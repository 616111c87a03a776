#pragma once

namespace App {

// Registers every component and asset class of every layer, so any scene file can name them.
void RegisterAllTypes();

}  // namespace App
