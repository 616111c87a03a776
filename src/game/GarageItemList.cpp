#include "game/GarageItemList.h"

#include "game/GarageItem.h"

// Filled from the two resource folders with the garage's own change.
void GarageItemList::Load() {}
