#pragma once
// What a tool outside the game (the simulator, the benchmarks) may see of the round and do to
// it, without reaching into the framework's installer state: the current state, the records
// this load injected, a restart, and a fresh start of the process-wide state.
#include <memory>
#include <span>

#include "engine/Object.h"
#include "records/EGamestate.h"

namespace Tamrin {

class RoundView {
public:
    // The current state's type; EGamestate{} before a state is current or without one.
    static EGamestate State();
    // The records the current load injected (its player record, configuration and round
    // record), oldest first; the previous load's, still kept behind them, are not among them.
    static std::span<const std::shared_ptr<Engine::Object>> LoadRecords();
    // The newest of the current load's records of class T; null when it injected none.
    template <class T>
    static std::shared_ptr<T> Record() {
        const auto records = LoadRecords();
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if (auto found = std::dynamic_pointer_cast<T>(*it)) return found;
        return nullptr;
    }
    // Ends the round as the game does and reloads the scene at `sceneIndex` (see
    // Bootstrap::GameRestart): it throws what a dispose or save handler threw.
    static void Restart(int sceneIndex = 0);
    // Forgets every process-wide piece of the framework, as in a fresh process: for a tool that
    // plays several independent games in one process.
    static void StartAfresh();
};

}  // namespace Tamrin
