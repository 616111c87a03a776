#pragma once
// The game's log: an information level and an error level, on spdlog. Placeholders are fmt's
// ("{0}", "{}"). Tests attach a LogCapture to read what was written.
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

namespace Engine::Log {

void Info(std::string_view message);
void Error(std::string_view message);
template <class... A>
void Info(fmt::format_string<A...> format, A&&... args) {
    Info(std::string_view(fmt::format(format, std::forward<A>(args)...)));
}
template <class... A>
void Error(fmt::format_string<A...> format, A&&... args) {
    Error(std::string_view(fmt::format(format, std::forward<A>(args)...)));
}
void CopyToFile(const std::string& path);  // --log FILE
void SetConsole(bool enabled);  // tests keep the console quiet

enum class ELevel { Info, Error };
struct Line {
    ELevel level;
    std::string text;
};

// Records every line written while it lives; the console stays quiet meanwhile.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<Line>& Lines() const { return lines_; }
    std::vector<std::string> Errors() const;
    std::vector<std::string> Infos() const;
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    friend void Append(ELevel, std::string_view);
    std::vector<Line> lines_;
};

}  // namespace Engine::Log
