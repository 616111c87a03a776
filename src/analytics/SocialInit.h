#pragma once
#include "engine/Component.h"
#include "engine/Handle.h"

// Starts the social-network SDK once per process, reports activations to it, and stops game time
// while the SDK's own interface covers the game.
class SocialInit final : public Engine::Component {
public:
    static inline Engine::Ref<SocialInit> instance;

    void Awake() override;
    void Init();  // starts the SDK or, when it already runs, reports an activation
    void InitCallback();
    void OnHideGame(bool isGameShown);

    static void ResetForTests() { instance = nullptr; }  // test isolation only
};
