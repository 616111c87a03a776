#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

// Starts the game-analytics SDK once per process and reports each round's progression, named
// after the garage object. The copy in every reloaded scene destroys its own object.
class GA final : public Engine::Component {
public:
    static inline Engine::Ref<GA> instance;  // the live component; empty when there is none

    void Awake() override { Instance(); }
    void Instance();

    static void LevelStart(const std::string& garageName);
    static void LevelEndWin(const std::string& garageName);
    static void LevelEndLose(const std::string& garageName);

    static void ResetForTests() { instance = nullptr; }  // test isolation only
};
