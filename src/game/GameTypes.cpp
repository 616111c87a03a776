#include "game/GameTypes.h"

#include "engine/Registry.h"
#include "game/ButtonSound.h"
#include "game/Garage.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"
#include "game/LeadChangeSound.h"
#include "game/OfferMarkerSystem.h"
#include "game/ResultSoundSystem.h"
#include "game/SalePopupSystem.h"

void RegisterGameTypes() {
    static const bool registered = [] {
        Engine::Registry::Component<GarageItem>("GarageItem");
        Engine::Registry::Component<Garage>("Garage");
        Engine::Registry::Asset<GarageItemList>("GarageItemList");
        Engine::Registry::Component<ButtonSound>("ButtonSound");
        Engine::Registry::Component<LeadChangeSound>("LeadChangeSound");
        Engine::Registry::Component<OfferMarkerSystem>("OfferMarkerSystem");
        Engine::Registry::Component<ResultSoundSystem>("ResultSoundSystem");
        Engine::Registry::Component<SalePopupSystem>("SalePopupSystem");
        return true;
    }();
    (void)registered;
}
