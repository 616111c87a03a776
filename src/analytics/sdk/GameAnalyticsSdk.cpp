#include "analytics/sdk/GameAnalyticsSdk.h"

#include <cstdio>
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
    return "Unknown";
}

// Two events a round: the file's name is made again only when the data folder changes.
const std::filesystem::path& EventsFile() {
    static std::string madeFor;
    static std::filesystem::path file;
    const std::filesystem::path& dir = Engine::Platform::DataDir();
    if (file.empty() || dir.native() != madeFor) {
        madeFor = dir.native();
        file = dir / "game-analytics-events.jsonl";
    }
    return file;
}

void AddProgressionEvent(EProgressionStatus status, std::string_view progression01) {
    if (!IsInitialized()) {
        Engine::Log::Error("Game analytics progression {0} \"{1}\" dropped: not initialized",
                           StatusName(status), progression01);
        return;
    }
    Engine::Log::Info("Game analytics progression {0} {1}", StatusName(status), progression01);

    nlohmann::ordered_json line;
    line["status"] = StatusName(status);
    line["progression01"] = std::string(progression01);
    line["utc"] = Engine::Platform::UtcNowSeconds();
    std::string text = line.dump();
    text += '\n';

    const std::filesystem::path& file = EventsFile();
    std::error_code error;
    std::filesystem::create_directories(Engine::Platform::DataDir(), error);
    // A C stream: a file stream costs more to open than the line costs to write.
    std::FILE* out = std::fopen(file.c_str(), "ab");
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && std::fclose(out) != 0) written = false;
    if (!written) Engine::Log::Error("Game analytics could not append to {0}", file.string());
}

void ResetForTests() {
    S() = State{};
}

}  // namespace GameAnalyticsSdk
