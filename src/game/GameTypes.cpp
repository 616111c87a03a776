#include "game/GameTypes.h"

#include "engine/Registry.h"
#include "game/Garage.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"

void RegisterGameTypes() {
    static const bool registered = [] {
        Engine::Registry::Component<GarageItem>("GarageItem");
        Engine::Registry::Component<Garage>("Garage");
        Engine::Registry::Asset<GarageItemList>("GarageItemList");
        return true;
    }();
    (void)registered;
}
