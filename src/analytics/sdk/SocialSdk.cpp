/*
 * Simulates the SDK around one process-wide state object: Init stores the visibility callback and
 * queues the completion, SetInitFails picks its outcome, and SetGameShown plays the SDK's part in
 * calling back.
 */
#include "analytics/sdk/SocialSdk.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace SocialSdk {

namespace {
struct State {
    bool initialized = false;
    bool initFails = false;
    int initCount = 0;
    int activationCount = 0;
    HideDelegate onHideGame;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

bool IsInitialized() {
    return S().initialized;
}

void Init(InitDelegate onInitComplete, HideDelegate onHideGame) {
    auto& state = S();
    ++state.initCount;
    state.onHideGame = std::move(onHideGame);
    Engine::World::Current().GetQueue().Post([onInitComplete = std::move(onInitComplete)] {
        auto& state = S();
        // The outcome is read when the queued task runs, so SetInitFails still counts after Init.
        // It is stored before the callback, which may ask IsInitialized.
        state.initialized = !state.initFails;
        if (onInitComplete) onInitComplete();
    });
}

void ActivateApp() {
    // Activations before a successful start are dropped and not counted.
    if (!S().initialized) return;
    ++S().activationCount;
    Engine::Log::Info("Social SDK app activated");
}

void SetInitFails(bool fails) {
    S().initFails = fails;
}

void SetGameShown(bool isGameShown) {
    if (S().onHideGame) S().onHideGame(isGameShown);
}

int InitCount() {
    return S().initCount;
}
int ActivationCount() {
    return S().activationCount;
}

void ResetForTests() {
    S() = State{};
}

}  // namespace SocialSdk
