#pragma once
#include "engine/OncePerProcess.h"

// Starts the social-network SDK once per process, reports activations to it, and stops game time
// while the SDK's own interface covers the game. The copy in every reloaded scene destroys its own
// object; `instance` is the live one.
class SocialInit final : public Engine::OncePerProcess<SocialInit> {
public:
    void Awake() override;
    void Init();  // starts the SDK or, when it already runs, reports an activation
    void InitCallback();
    void OnHideGame(bool isGameShown);
};
