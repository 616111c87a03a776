/*
 * Turns script text into a list of commands and plays them into a running world between frames.
 * Parsing stops at the first bad line and leaves its message in the script. BeforeFrame is asked
 * ahead of each frame: it first uses up frames and waits still owed, then executes commands back
 * to back until one needs a frame or the list ends. Once StayOpen has set a callback, Append can
 * add commands during the run, an exhausted list keeps the frames going, and a failed command is
 * reported to the callback instead of ending the run.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "app/SceneDump.h"
#include "app/Session.h"
#include "engine/Chars.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Ui.h"
#include "engine/World.h"

namespace App {
namespace {

// Loop time is a sum of frame deltas; this keeps "wait 1" at 60 frames of 1/60 s.
constexpr double kTimeEpsilon = 1e-9;

// Also strips the '\r' that Windows line endings leave behind. The result is a view into the
// caller's text, not a copy.
std::string_view Trim(std::string_view s) {
    const char* space = " \t\r\n";
    size_t begin = s.find_first_not_of(space);
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(space) - begin + 1);
}

// The words are views into `s`, so they last only as long as its text. Trailing blanks leave
// `start` equal to `i` and add no empty word.
std::vector<std::string_view> SplitWords(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// No error is not enough: "12x" reads as 12 but stops at the x, short of `end`, and is refused.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = Engine::FromChars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

struct CommandInfo {
    std::string_view name;
    ECommand kind;
    const char* usage;
};

// A new command needs a row here and a case in both ParseArguments and Execute. The usage text is
// what a malformed line is answered with.
constexpr CommandInfo kCommands[] = {
    {"wait", ECommand::Wait, "wait SECONDS"},
    {"frames", ECommand::Frames, "frames N"},
    {"tap", ECommand::Tap, "tap X Y"},
    {"tap-at", ECommand::TapAt, "tap-at PATH"},
    {"press", ECommand::Press, "press PATH"},
    {"focus", ECommand::Focus, "focus 0|1"},
    {"pause", ECommand::Pause, "pause 0|1"},
    {"screenshot", ECommand::Screenshot, "screenshot FILE.png"},
    {"dump", ECommand::Dump, "dump [PATH]"},
    {"quit", ECommand::Quit, "quit"},
};

// Fills `command` from the text after the command word; false if the arguments are malformed.
bool ParseArguments(ECommand kind, std::string_view rest, ScriptCommand& command) {
    std::vector<std::string_view> words = SplitWords(rest);
    switch (kind) {
        case ECommand::Wait:
            // An infinite wait would hold the script for good, and a NaN one would compare false
            // and end at once, so both are refused here.
            return words.size() == 1 && ParseNumber(words[0], command.seconds) &&
                   std::isfinite(command.seconds) && command.seconds >= 0.0;
        case ECommand::Frames:
            // "frames 0" is allowed and goes straight on to the next command.
            return words.size() == 1 && ParseNumber(words[0], command.frames) && command.frames >= 0;
        case ECommand::Tap:
            return words.size() == 2 && ParseNumber(words[0], command.point.x) &&
                   ParseNumber(words[1], command.point.y) && std::isfinite(command.point.x) &&
                   std::isfinite(command.point.y);
        case ECommand::Focus:
        case ECommand::Pause:
            if (words.size() != 1 || (words[0] != "0" && words[0] != "1")) return false;
            command.flag = words[0] == "1";
            return true;
        case ECommand::TapAt:
        case ECommand::Press:
            // Object names may hold spaces ("Main Camera"), so the path is the rest of the line.
            command.argument = std::string(rest);
            // ParseScript has already trimmed `rest`, so a path of blanks arrives empty and is
            // refused too.
            return !rest.empty();
        case ECommand::Dump:
            // The path is optional: left empty, it asks DumpObject for the scene's roots.
            command.argument = std::string(rest);
            return true;
        case ECommand::Screenshot:
            command.argument = std::string(rest);
            // More than four characters, so ".png" with no name before it is refused.
            return rest.size() > 4 && rest.ends_with(".png");
        case ECommand::Quit:
            return words.empty();
    }
    return false;
}

// Uses the fixed reference size because parsing has no world whose canvas it could ask for. Points
// on the edges count as on the screen.
bool OnScreen(glm::vec2 point) {
    return point.x >= 0.0f && point.x <= Engine::Screen::ReferenceWidth && point.y >= 0.0f &&
           point.y <= Engine::Screen::ReferenceHeight;
}

// The canvas grows past the reference size on the side where the screen is wider or taller than
// 9:16, and what shows there can be tapped like the rest.
bool OnCanvas(glm::vec2 point, glm::vec2 canvas) {
    return point.x >= 0.0f && point.x <= canvas.x && point.y >= 0.0f && point.y <= canvas.y;
}

}  // namespace

Script ParseScript(std::string_view text, std::string file) {
    Script script;
    script.file = std::move(file);
    // Editors on Windows like to start a file with a byte order mark, invisible in the message
    // "unknown command 'wait'" it would otherwise cause.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNumber = 0;
    size_t pos = 0;
    // With `<=` the text after the last newline is still read as a line. For "quit", of size 4,
    // `end` becomes 4 and `pos` 5, which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        // Skipped only after the line was counted, so messages give the number an editor shows. A
        // '#' further along a line is not a comment but part of the arguments.
        if (line.empty() || line.front() == '#') continue;

        size_t split = line.find_first_of(" \t");
        std::string_view word = line.substr(0, split);
        std::string_view rest = split == std::string_view::npos ? std::string_view() : Trim(line.substr(split));
        const CommandInfo* info = nullptr;
        for (const CommandInfo& c : kCommands)
            if (c.name == word) info = &c;
        if (!info) {
            script.error = fmt::format("{}:{}: unknown command '{}'", script.file, lineNumber, word);
            return script;
        }
        ScriptCommand command;
        command.kind = info->kind;
        command.line = lineNumber;
        if (!ParseArguments(info->kind, rest, command)) {
            script.error = fmt::format("{}:{}: malformed '{}', expected: {}", script.file, lineNumber,
                                       line, info->usage);
            return script;
        }
        // Off the screen a tap would land on nothing and the script would go on as if it had
        // pressed something, which hides a wrong coordinate until much later.
        if (command.kind == ECommand::Tap && !OnScreen(command.point)) {
            script.error = fmt::format("{}:{}: '{}' is off the screen (x 0 to {}, y 0 to {})", script.file, lineNumber,
                                       line, Engine::Screen::ReferenceWidth, Engine::Screen::ReferenceHeight);
            return script;
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}

Script LoadScript(const std::filesystem::path& file) {
    Script script;
    script.file = file.string();
    // A folder opens as a file does and reads as nothing: a script that runs nothing and passes.
    if (std::error_code ec; std::filesystem::is_directory(file, ec)) {
        script.error = fmt::format("cannot read script file '{}': it is a folder", script.file);
        return script;
    }
    std::ifstream in(file, std::ios::binary);
    // One byte past the limit tells an oversized file (or an endless pipe) without reading it all.
    std::string text(kMaxScriptBytes + 1, '\0');
    if (in) in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets eof and fail on the stream, which is the normal case
    // here. So only a failed open or bad() counts as an error.
    if (!in.is_open() || in.bad()) {
        script.error = fmt::format("cannot read script file '{}'", script.file);
        return script;
    }
    // Cuts the zero padding off. If the text is still over the limit, the one extra byte was read
    // and the file is too large.
    text.resize(size_t(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        script.error = fmt::format("script file '{}' is larger than {} MiB, the most a script may be", script.file,
                                   kMaxScriptBytes >> 20);
        return script;
    }
    return ParseScript(text, std::move(script.file));
}

// Returns the message for the first screenshot command, or "" when there is none, so the script is
// refused before the run and not halfway through it.
std::string CheckScriptForHeadless(const Script& script) {
    for (const ScriptCommand& c : script.commands)
        if (c.kind == ECommand::Screenshot)
            return fmt::format("{}:{}: screenshot needs a window; it cannot run with --headless",
                               script.file, c.line);
    return {};
}

ScriptRunner::ScriptRunner(Script script, ScriptHost host) : script_(std::move(script)), host_(std::move(host)) {}

// On false `problem` says why, without the name of the command; the caller adds that.
bool ScreenPointOf(Engine::World& world, std::string_view path, glm::vec2& point, std::string& problem) {
    // A tap there goes the way a finger's would.
    switch (Engine::ScreenPointOf(world.Find(path), point)) {
    case Engine::EScreenPoint::Shown: return true;
    case Engine::EScreenPoint::Missing: problem = fmt::format("no active object at '{}'", path); break;
    case Engine::EScreenPoint::NoCamera: problem = "the scene has no main camera"; break;
    case Engine::EScreenPoint::BehindCamera: problem = fmt::format("'{}' is behind the main camera", path); break;
    }
    return false;
}

// Setting `done_` is what makes the script live: BeforeFrame tests it to decide how the end of the
// list and a failed command are handled.
void ScriptRunner::StayOpen(CommandDone done) { done_ = std::move(done); }

// StayOpen must come first, since a blank line calls `done_` at once and calling an empty
// std::function throws. A line that does not parse queues nothing and is answered through `error`,
// not through the callback.
bool ScriptRunner::Append(std::string_view line, int id, std::string& error) {
    Script parsed = ParseScript(line, script_.file.empty() ? "page" : script_.file);
    if (!parsed.Ok()) {
        error = parsed.error;
        return false;
    }
    for (ScriptCommand& command : parsed.commands) {
        // The id takes the place of the line number, so that is what the callback and the messages
        // of Fail carry.
        command.line = id;
        script_.commands.push_back(std::move(command));
    }
    if (parsed.commands.empty()) done_(id, true, {});  // a blank line or a comment: nothing to wait for
    return true;
}

// Below zero means that no command is waiting to be reported, so ids must be zero or more.
// `running_` is cleared before the call, so one command is not reported twice.
void ScriptRunner::ReportDone() {
    if (running_ < 0) return;
    const int id = running_;
    running_ = -1;
    done_(id, true, {});
}

EScriptStep ScriptRunner::BeforeFrame(Engine::World& world, double loopTime) {
    if (!error_.empty()) return EScriptStep::Failed;
    for (;;) {
        // "frames 3" sets 3 and comes round to here: this call and the next two each return a
        // frame, and the fourth call goes on to the next command.
        if (framesLeft_ > 0) {
            --framesLeft_;
            return EScriptStep::RunFrame;
        }
        if (waiting_) {
            if (loopTime + kTimeEpsilon < waitUntil_) return EScriptStep::RunFrame;
            waiting_ = false;
        }
        // Reaching this point means the last command's frames or wait are over, so it can be
        // reported. It comes before `command` is bound below, because a callback that calls Append
        // may make the vector move its elements.
        if (done_) ReportDone();
        // A live script with nothing left to do idles, giving a frame per call until more is
        // appended.
        if (next_ >= script_.commands.size()) return done_ ? EScriptStep::RunFrame : EScriptStep::Finished;
        const ScriptCommand& command = script_.commands[next_++];
        if (command.kind == ECommand::Quit) {
            // Drops the commands after quit, so a script that is not live answers Finished again
            // if asked once more. Quit ends a live run as well.
            next_ = script_.commands.size();
            if (done_) done_(command.line, true, {});
            return EScriptStep::Finished;
        }
        if (!Execute(command, world, loopTime)) {
            if (!done_) return EScriptStep::Failed;
            // Emptied as it is taken: an error left in `error_` would make the next call return
            // Failed at the top.
            const std::string error = std::exchange(error_, {});
            done_(command.line, false, error);
            continue;
        }
        // Only noted here. Success is reported once the loop gets past the frames or wait this
        // command asked for, which for a command like focus is in the same call.
        if (done_) running_ = command.line;
    }
}

// Wait, frames and the taps only set what BeforeFrame must use up next; the other commands are
// done when this returns. False means that Fail has filled `error_`.
bool ScriptRunner::Execute(const ScriptCommand& command, Engine::World& world, double loopTime) {
    switch (command.kind) {
        case ECommand::Wait:
            waiting_ = true;
            // Counted from the frame where the command starts, not from the end of the wait before
            // it. At 60 frames a second "wait 0.01" lasts one whole frame, and two in a row last
            // two.
            waitUntil_ = loopTime + command.seconds;
            return true;
        case ECommand::Frames:
            framesLeft_ = command.frames;
            return true;
        case ECommand::Tap:
            world.GetInput().FeedTap(command.point);
            // The tap needs a frame to land; a second tap in the same frame would merge with it.
            framesLeft_ = 1;
            return true;
        case ECommand::TapAt: {
            glm::vec2 point;
            std::string problem;
            if (!ScreenPointOf(world, command.argument, point, problem)) return Fail(command, "tap-at: " + problem);
            // As with tap: a finger cannot reach there, and a tap on nothing would pass unnoticed.
            if (const glm::vec2 canvas = world.GetScreen().CanvasSize(); !OnCanvas(point, canvas))
                return Fail(command, fmt::format("tap-at: '{}' shows off the screen, at {:.0f} {:.0f} (x 0 to {:.0f}, y "
                                                 "0 to {:.0f})",
                                                 command.argument, point.x, point.y, canvas.x, canvas.y));
            // Said in the log, so a script written with tap-at can be replayed with plain taps.
            Engine::Log::Info("{}:{}: tap-at {} taps {:.0f} {:.0f}", script_.file, command.line, command.argument,
                              point.x, point.y);
            world.GetInput().FeedTap(point);
            framesLeft_ = 1;
            return true;
        }
        case ECommand::Press: {
            Engine::SceneObject* object = world.Find(command.argument);
            if (!object) return Fail(command, fmt::format("press: no object at '{}'", command.argument));
            auto* button = object->GetComponent<Engine::Button>();
            if (!button) return Fail(command, fmt::format("press: no Button on '{}'", command.argument));
            // Not a failure: the line is logged and the script goes on.
            if (!button->interactable || !button->IsActiveAndEnabled())
                Engine::Log::Info("{}:{}: press: the button on '{}' does not take clicks now", script_.file,
                                  command.line, command.argument);
            // By now the object and its button are found, so a press that failed is not recorded.
            if (host_.recorder) host_.recorder->Click(command.argument);
            button->Click();
            return true;
        }
        case ECommand::Focus:
            world.NotifyFocus(command.flag);
            return true;
        case ECommand::Pause:
            world.NotifyPause(command.flag);
            return true;
        case ECommand::Screenshot:
            // Append does not go through CheckScriptForHeadless, so a live screenshot command
            // without a window is caught here.
            if (!host_.screenshot) return Fail(command, "screenshot needs a window");
            if (!host_.screenshot(command.argument))
                return Fail(command, fmt::format("screenshot: could not save '{}'", command.argument));
            return true;
        case ECommand::Dump: {
            std::string json, problem;
            if (!DumpObject(world, command.argument, json, problem)) return Fail(command, "dump: " + problem);
            if (host_.recorder) host_.recorder->Dump(command.argument);
            // Flushed so that a program reading the output gets each dump as it is made.
            if (host_.out) *host_.out << json << '\n' << std::flush;
            return true;
        }
        case ECommand::Quit:
            // BeforeFrame handles quit itself before it would call Execute.
            return true;
    }
    return true;
}

// Returns false so that a case in Execute can store its message and leave in one statement.
bool ScriptRunner::Fail(const ScriptCommand& command, std::string_view message) {
    error_ = fmt::format("{}:{}: {}", script_.file, command.line, message);
    return false;
}

}  // namespace App
