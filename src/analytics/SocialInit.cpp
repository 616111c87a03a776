/*
 * Brings up the social SDK from the one component that claims the instance, then handles its two
 * callbacks, for finished start-up and for the game being hidden or shown.
 */
#include "analytics/SocialInit.h"

#include "analytics/sdk/SocialSdk.h"
#include "engine/Log.h"
#include "engine/World.h"

void SocialInit::Awake() {
    if (ClaimInstance()) Init();
}

void SocialInit::Init() {
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
        return;
    }
    // The SDK may call back after this component is gone; the handle says so.
    const Engine::Ref<SocialInit> self(this);
    SocialSdk::Init(
        [self] {
            if (self) self->InitCallback();
        },
        [self](bool isGameShown) {
            if (self) self->OnHideGame(isGameShown);
        });
}

void SocialInit::InitCallback() {
    // The callback itself carries no result, so the SDK is asked whether start-up worked.
    if (SocialSdk::IsInitialized())
        SocialSdk::ActivateApp();
    else
        Engine::Log::Error("Failed to initialize the social SDK");
}

void SocialInit::OnHideGame(bool isGameShown) {
    Engine::World::Current().GetTime().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}
