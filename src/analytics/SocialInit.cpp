/*
 * Routes the SDK's two callbacks to the claimed component: a finished start leads to an activation
 * or an error line, and a visibility change sets the current world's time scale.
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
    SocialSdk::Init(Engine::WhileAlive(this, &SocialInit::InitCallback),
                    Engine::WhileAlive(this, &SocialInit::OnHideGame));
}

void SocialInit::InitCallback() {
    if (SocialSdk::IsInitialized())
        SocialSdk::ActivateApp();
    else
        Engine::Log::Error("Failed to initialize the social SDK");
}

void SocialInit::OnHideGame(bool isGameShown) {
    // Sets a fixed 1 or 0, so a different scale in force before the interface opened is not
    // restored.
    Engine::World::Current().GetTime().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}
