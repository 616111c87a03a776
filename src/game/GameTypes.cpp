#include "game/GameTypes.h"

#include "engine/Registry.h"
#include "game/BidSystem.h"
#include "game/BidSystemScreen.h"
#include "game/BidTimerUI.h"
#include "game/BotUI.h"
#include "game/BotsUI.h"
#include "game/Garage.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"

void RegisterGameTypes() {
    static const bool registered = [] {
        Engine::Registry::Component<GarageItem>("GarageItem");
        Engine::Registry::Component<Garage>("Garage");
        Engine::Registry::Asset<GarageItemList>("GarageItemList");
        Engine::Registry::Component<BidSystem>("BidSystem");
        Engine::Registry::Component<BidSystemScreen>("BidSystemScreen");
        Engine::Registry::Component<BotsUI>("BotsUI");
        Engine::Registry::Component<BotUI>("BotUI");
        Engine::Registry::Component<BidTimerUI>("BidTimerUI");
        return true;
    }();
    (void)registered;
}
