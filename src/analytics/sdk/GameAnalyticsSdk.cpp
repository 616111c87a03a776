/*
 * Turns progression events into a log line plus one JSON object appended to a file. Events are
 * dropped until Initialize has raised the count above zero, and ResetForTests sets that count
 * back. The file is opened anew for each event, so no handle is held between calls.
 */
#include "analytics/sdk/GameAnalyticsSdk.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace GameAnalyticsSdk {

namespace {
struct State {
    int initializeCount = 0;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void Initialize() {
    ++S().initializeCount;
    Engine::Log::Info("Game analytics initialized");
}

bool IsInitialized() {
    return S().initializeCount > 0;
}
int InitializeCount() {
    return S().initializeCount;
}

const char* StatusName(EProgressionStatus status) {
    switch (status) {
        case EProgressionStatus::Start:
            return "Start";
        case EProgressionStatus::Complete:
            return "Complete";
        case EProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enum, such as a cast 0, since the enumerators start at
    // 1.
    return "Unknown";
}

std::filesystem::path EventsFile() {
    return Engine::Platform::DataDir() / "game-analytics-events.jsonl";
}

void AddProgressionEvent(EProgressionStatus status, std::string_view progression01) {
    if (!IsInitialized()) {
        Engine::Log::Error("Game analytics progression {0} \"{1}\" dropped: not initialized",
                           StatusName(status), progression01);
        return;
    }
    Engine::Log::Info("Game analytics progression {0} {1}", StatusName(status), progression01);

    // The ordered type keeps insertion order, so each line reads status, progression01, utc.
    nlohmann::ordered_json line;
    line["status"] = StatusName(status);
    line["progression01"] = std::string(progression01);
    line["utc"] = Engine::Platform::UtcNowSeconds();

    const auto file = EventsFile();
    // Taking the error code keeps create_directories from throwing.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::app);
    out << line.dump() << '\n';
    if (!out) Engine::Log::Error("Game analytics could not append to {0}", file.string());
}

void ResetForTests() {
    S() = State{};
}

}  // namespace GameAnalyticsSdk
