#pragma once
// Stand-in for the social-network SDK. Its start completes on a later frame through the main
// queue, as a real SDK's would; tests (or a developer) decide whether it fails and drive the
// visibility callback that a real SDK calls when its own interface covers the game.
#include <functional>

namespace SocialSdk {

using InitDelegate = std::function<void()>;
using HideDelegate = std::function<void(bool isGameShown)>;

bool IsInitialized();
void Init(InitDelegate onInitComplete, HideDelegate onHideGame);
void ActivateApp();

// Stand-in controls and counters.
void SetInitFails(bool fails);        // the following starts fail
void SetGameShown(bool isGameShown);  // calls the visibility callback given to Init, if any
int InitCount();
int ActivationCount();
void ResetForTests();  // test isolation only: not initialised, no callbacks, starts succeed

}  // namespace SocialSdk
