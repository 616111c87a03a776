/*
 * Ties each of the game's component and asset classes to a text name in the engine's registry, so
 * that code holding only the name can reach the class. All the work sits in the initializer of one
 * local static, which makes the first call register everything and later calls do nothing. A new
 * class needs both its header included above and a line in the list.
 */
#include "game/GameTypes.h"

#include "engine/Registry.h"
#include "game/BidSystem.h"
#include "game/BidSystemScreen.h"
#include "game/BidTimerUI.h"
#include "game/BotLoadingSystem.h"
#include "game/BotUI.h"
#include "game/BotsUI.h"
#include "game/Bouncing.h"
#include "game/BotsTurnBar.h"
#include "game/HiddenWhileBlank.h"
#include "game/ButtonSound.h"
#include "game/CameraFraming.h"
#include "game/CameraZoomSystem.h"
#include "game/Car.h"
#include "game/CarItemSpot.h"
#include "game/Garage.h"
#include "game/GarageBuyResultSystem.h"
#include "game/GarageCostUI.h"
#include "game/GarageCostUISystem.h"
#include "game/GarageItem.h"
#include "game/GarageItemList.h"
#include "game/GarageLoadingSystem.h"
#include "game/GarageResultScreen.h"
#include "game/GarageSelectSystem.h"
#include "game/GarageSelectingScreen.h"
#include "game/IntroScreen.h"
#include "game/IntroSystem.h"
#include "game/ItemSelectSystem.h"
#include "game/ItemSelectingScreen.h"
#include "game/LeadChangeSound.h"
#include "game/LimitedOfferSystem.h"
#include "game/MoneyCoolCounter.h"
#include "game/MoneyCountSystem.h"
#include "game/MoneyCountUI.h"
#include "game/Normalizer.h"
#include "game/OfferMarkerSystem.h"
#include "game/ResultScreen.h"
#include "game/ResultSoundSystem.h"
#include "game/ResultSystem.h"
#include "game/SalePopupSystem.h"
#include "game/SoundButton.h"
#include "game/StencilDrawer.h"

void RegisterGameTypes() {
    // The language runs this initializer once, even if several threads make the first call
    // together: the others wait until it finishes. If a registration threw, the static would stay
    // uninitialized and the next call would start again from the first entry.
    static const bool registered = [] {
        // The string is independent of the C++ identifier. Renaming a class leaves the registered
        // name as it was, and changing the string breaks whatever still looks the class up under
        // the old one.
        Engine::Registry::Component<GarageItem>("GarageItem");
        Engine::Registry::Component<Garage>("Garage");
        // The one entry registered as an asset and not as a component: the item list is shared
        // data reached through the game config, not something attached to a scene object.
        Engine::Registry::Asset<GarageItemList>("GarageItemList");
        Engine::Registry::Component<IntroSystem>("IntroSystem");
        Engine::Registry::Component<IntroScreen>("IntroScreen");
        Engine::Registry::Component<GarageSelectSystem>("GarageSelectSystem");
        Engine::Registry::Component<GarageSelectingScreen>("GarageSelectingScreen");
        Engine::Registry::Component<GarageBuyResultSystem>("GarageBuyResultSystem");
        Engine::Registry::Component<CameraZoomSystem>("CameraZoomSystem");
        Engine::Registry::Component<CameraFraming>("CameraFraming");
        Engine::Registry::Component<GarageResultScreen>("GarageResultScreen");
        Engine::Registry::Component<ResultSystem>("ResultSystem");
        Engine::Registry::Component<ResultScreen>("ResultScreen");
        Engine::Registry::Component<MoneyCoolCounter>("MoneyCoolCounter");
        Engine::Registry::Component<BidSystem>("BidSystem");
        Engine::Registry::Component<BidSystemScreen>("BidSystemScreen");
        Engine::Registry::Component<BotsUI>("BotsUI");
        Engine::Registry::Component<BotUI>("BotUI");
        Engine::Registry::Component<BidTimerUI>("BidTimerUI");
        Engine::Registry::Component<BotsTurnBar>("BotsTurnBar");
        Engine::Registry::Component<GarageLoadingSystem>("GarageLoadingSystem");
        Engine::Registry::Component<BotLoadingSystem>("BotLoadingSystem");
        Engine::Registry::Component<LimitedOfferSystem>("LimitedOfferSystem");
        Engine::Registry::Component<MoneyCountSystem>("MoneyCountSystem");
        Engine::Registry::Component<MoneyCountUI>("MoneyCountUI");
        Engine::Registry::Component<GarageCostUI>("GarageCostUI");
        Engine::Registry::Component<GarageCostUISystem>("GarageCostUISystem");
        Engine::Registry::Component<Bouncing>("Bouncing");
        Engine::Registry::Component<HiddenWhileBlank>("HiddenWhileBlank");
        Engine::Registry::Component<Normalizer>("Normalizer");
        Engine::Registry::Component<ItemSelectSystem>("ItemSelectSystem");
        Engine::Registry::Component<ItemSelectingScreen>("ItemSelectingScreen");
        // Registered although the game's systems do not call it, since a scene may still bind its
        // operations.
        Engine::Registry::Component<Car>("Car");
        Engine::Registry::Component<CarItemSpot>("CarItemSpot");
        Engine::Registry::Component<StencilDrawer>("StencilDrawer");
        Engine::Registry::Component<ButtonSound>("ButtonSound");
        Engine::Registry::Component<SoundButton>("SoundButton");
        Engine::Registry::Component<LeadChangeSound>("LeadChangeSound");
        Engine::Registry::Component<OfferMarkerSystem>("OfferMarkerSystem");
        Engine::Registry::Component<ResultSoundSystem>("ResultSoundSystem");
        Engine::Registry::Component<SalePopupSystem>("SalePopupSystem");
        // The value carries no information; the lambda returns something only so that a static can
        // be initialized from it.
        return true;
    }();
    (void)registered;
}
