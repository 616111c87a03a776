#include "analytics/sdk/GameAnalyticsSdk.h"

#include <cerrno>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unistd.h>

#include "engine/Json.h"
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

namespace {
// Two events a round: a plain write to the file rather than a stream, whose first write sets up
// a buffer. The data folder is made only when the file cannot be opened for the lack of it.
bool Append(const std::filesystem::path& file, std::string_view text) {
    const auto open = [&] { return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666); };
    int fd = open();
    if (fd < 0 && errno == ENOENT) {
        std::error_code error;
        std::filesystem::create_directories(Engine::Platform::DataDir(), error);
        fd = open();
    }
    if (fd < 0) return false;
    bool written = true;
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else written = false;
    }
    return ::close(fd) == 0 && written;
}
}  // namespace

std::string EventLine(EProgressionStatus status, std::string_view progression01, int64_t utc) {
    // Garage names are plain: their line is put together directly, the same text as the
    // document's; anything to escape goes through the document.
    if (Engine::Json::IsPlainText(progression01)) {
        std::string line = "{\"status\":\"";
        line += StatusName(status);
        line += "\",\"progression01\":\"";
        line += progression01;
        line += "\",\"utc\":";
        line += std::to_string(utc);
        line += '}';
        return line;
    }
    nlohmann::ordered_json line;
    line["status"] = StatusName(status);
    line["progression01"] = std::string(progression01);
    line["utc"] = utc;
    return line.dump();
}

void AddProgressionEvent(EProgressionStatus status, std::string_view progression01) {
    if (!IsInitialized()) {
        Engine::Log::Error("Game analytics progression {0} \"{1}\" dropped: not initialized",
                           StatusName(status), progression01);
        return;
    }
    Engine::Log::Info("Game analytics progression {0} {1}", StatusName(status), progression01);

    std::string text = EventLine(status, progression01, Engine::Platform::UtcNowSeconds());
    text += '\n';
    const std::filesystem::path& file = EventsFile();
    if (!Append(file, text)) Engine::Log::Error("Game analytics could not append to {0}", file.string());
}

void ResetForTests() {
    S() = State{};
}

}  // namespace GameAnalyticsSdk
