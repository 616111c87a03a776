#pragma once
#include <string>

#include "engine/OncePerProcess.h"

// Starts the game-analytics SDK once per process and reports each round's progression, named
// after the garage object. The copy in every reloaded scene destroys its own object; `instance`
// is the live one.
class GA final : public Engine::OncePerProcess<GA> {
public:
    void Awake() override { Instance(); }
    void Instance();  // registers this one and starts the SDK, or removes this copy

    static void LevelStart(const std::string& garageName);
    static void LevelEndWin(const std::string& garageName);
    static void LevelEndLose(const std::string& garageName);
};
