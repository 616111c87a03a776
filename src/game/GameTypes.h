#pragma once

// Registers the game's component and asset classes by name. Idempotent.
void RegisterGameTypes();
