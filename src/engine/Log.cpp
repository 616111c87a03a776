/*
 * Sends each log line two ways: through one spdlog logger to the console and an optional file, and
 * straight into the LogCapture objects alive at that moment. Both hang on a single State that
 * Get() builds on first use. A capture registers its own address there when constructed and
 * removes it when destroyed; each such change, like SetConsole, recomputes the console's level.
 * That level belongs to the console sink alone, so a file added by CopyToFile still receives lines
 * while the console is quiet.
 */
#include "engine/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>
#else
#include <spdlog/sinks/stdout_color_sinks.h>
#endif

namespace Engine::Log {
namespace {
#if defined(__EMSCRIPTEN__)
// The browser's console keeps levels apart, so a player's bug report shows errors in red and
// tests can tell an error from information: console.log and console.error.
class BrowserConsoleSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        spdlog::memory_buf_t text;
        formatter_->format(message, text);
        while (text.size() && (text[text.size() - 1] == '\n' || text[text.size() - 1] == '\r')) text.resize(text.size() - 1);
        // The buffer carries no terminator of its own, and emscripten_log reads a C string. The
        // "%s" below keeps percent signs in a message from being taken as placeholders.
        text.push_back('\0');
        emscripten_log(message.level >= spdlog::level::err ? EM_LOG_CONSOLE | EM_LOG_ERROR : EM_LOG_CONSOLE, "%s",
                       text.data());
    }
    void flush_() override {}
};
using ConsoleSink = BrowserConsoleSink;
#else
using ConsoleSink = spdlog::sinks::stderr_color_sink_mt;
#endif

// stdout is reserved for the script's `dump` output, so the log goes to stderr.
struct State {
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> console;
    std::vector<LogCapture*> captures;
    bool consoleWanted = true;
    // Expected errors in tests are captured and asserted, not printed.
    void RefreshConsole() {
        // The console comes back only when the last capture is gone: with two alive, destroying
        // one leaves the list non-empty and the sink stays off.
        console->set_level(consoleWanted && captures.empty() ? spdlog::level::info : spdlog::level::off);
    }
    State() {
        console = std::make_shared<ConsoleSink>();
        logger = std::make_shared<spdlog::logger>("game", console);
        logger->set_pattern("%^[%l]%$ %v");
        logger->set_level(spdlog::level::info);
        // Both levels used here are info or above, so every line is flushed as it is written.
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
    // The message goes in as an argument, not as the format, so braces in it are printed as they
    // are.
    Get().logger->info("{}", message);
    Append(ELevel::Info, message);
}

void Error(std::string_view message) {
    Get().logger->error("{}", message);
    Append(ELevel::Error, message);
}

void CopyToFile(const std::string& path) {
    try {
        // The flag truncates a file already at this path. The sink needs its own pattern because
        // the one set in State() reached only the sinks the logger had then.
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

// Counts lines, not occurrences: a line holding the fragment twice adds one, and an empty fragment
// matches every line.
int LogCapture::Count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace Engine::Log
