/*
 * Sends each message to an spdlog logger and then to the captures alive at that moment. One State,
 * built on first use, holds the logger, its console sink and the list of captures. Captures and
 * SetConsole both affect whether the console may print, so they end by calling RefreshConsole.
 */
#include "engine/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine::Log {
namespace {
// stdout is reserved for the script's `dump` output, so the log goes to stderr.
struct State {
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> console;
    std::vector<LogCapture*> captures;
    bool consoleWanted = true;
    // Expected errors in tests are captured and asserted, not printed.
    void RefreshConsole() {
        // Only the console sink is muted: a file added by CopyToFile goes on receiving lines while
        // a capture lives.
        console->set_level(consoleWanted && captures.empty() ? spdlog::level::info : spdlog::level::off);
    }
    State() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        logger = std::make_shared<spdlog::logger>("game", console);
        logger->set_pattern("%^[%l]%$ %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info);
    }
};
State& Get() {
    static State state;
    return state;
}
}  // namespace

void Append(ELevel level, std::string_view message) {
    for (LogCapture* c : Get().captures) c->lines_.push_back({level, std::string(message)});
}

void Info(std::string_view message) {
    // The message goes in as an argument, so braces inside it are printed and not parsed as
    // placeholders.
    Get().logger->info("{}", message);
    Append(ELevel::Info, message);
}

void Error(std::string_view message) {
    Get().logger->error("{}", message);
    Append(ELevel::Error, message);
}

void CopyToFile(const std::string& path) {
    try {
        // The `true` empties an existing file. The sink throws when the file cannot be opened, and
        // the log then carries on without it.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        Get().logger->sinks().push_back(sink);
    } catch (const std::exception& e) {
        Error("Cannot write the log to {}: {}", path, e.what());
    }
}

void SetConsole(bool enabled) {
    Get().consoleWanted = enabled;
    Get().RefreshConsole();
}

LogCapture::LogCapture() {
    Get().captures.push_back(this);
    Get().RefreshConsole();
}
LogCapture::~LogCapture() {
    auto& c = Get().captures;
    // Removal is by address, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    Get().RefreshConsole();
}

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == ELevel::Error) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Infos() const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == ELevel::Info) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds 1.
int LogCapture::Count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace Engine::Log
