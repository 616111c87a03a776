/*
 * Makes the analytics components and the settings asset known to the engine's registry by name,
 * and puts the static state of the analytics classes and SDK wrappers back to its starting point
 * for tests.
 */
#include "analytics/AnalyticsTypes.h"

#include "analytics/GA.h"
#include "analytics/SocialInit.h"
#include "analytics/pelorin/PelorinAnalytics.h"
#include "analytics/pelorin/PelorinBehaviour.h"
#include "analytics/pelorin/RecordManager.h"
#include "analytics/pelorin/Settings.h"
#include "analytics/sdk/GameAnalyticsSdk.h"
#include "analytics/sdk/SocialSdk.h"
#include "engine/Registry.h"

void RegisterAnalyticsTypes() {
    // The initialiser of a function-local static runs once, even when first calls race, so later
    // calls register nothing again.
    static const bool registered = [] {
        namespace R = Engine::Registry;
        R::Component<Pelorin::PelorinBehaviour>("PelorinBehaviour");
        R::Component<Pelorin::RecordManager>("RecordManager");
        R::Component<GA>("GA");
        R::Component<SocialInit>("SocialInit");
        R::Asset<Pelorin::Settings>("Settings");
        return true;
    }();
    (void)registered;
}

void ResetAnalyticsForTests() {
    Pelorin::PelorinBehaviour::ResetForTests();
    Pelorin::PelorinAnalytics::ResetForTests();
    GA::ResetForTests();
    SocialInit::ResetForTests();
    GameAnalyticsSdk::ResetForTests();
    SocialSdk::ResetForTests();
}
