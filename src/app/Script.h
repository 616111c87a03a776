#pragma once
// Scripts drive either loop from a file of commands, one a line. The whole file is parsed before
// the run starts, so a typo on line 40 fails at once instead of after a long run.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {
class World;
}

namespace App {

class SessionRecorder;

enum class ECommand { Wait, Frames, Tap, TapAt, Press, Focus, Pause, Screenshot, Dump, Quit };

struct ScriptCommand {
    ECommand kind = ECommand::Quit;
    int line = 0;  // 1-based line in the file
    double seconds = 0.0;  // Wait
    int frames = 0;  // Frames
    glm::vec2 point{0.0f};  // Tap, reference pixels
    bool flag = false;  // Focus, Pause
    std::string argument;  // Press, Dump (object path; empty: the roots), Screenshot (file)
};

struct Script {
    std::string file;  // for messages: "file:line: ..."
    std::vector<ScriptCommand> commands;
    std::string error;  // the first fault, naming file and line; empty when the script is good
    bool Ok() const { return error.empty(); }
};

// Scripts are typed or generated for one run, a few KiB; the parsed commands take about twelve
// times the text, so a larger file is refused rather than read.
constexpr size_t kMaxScriptBytes = size_t{1} << 20;

Script ParseScript(std::string_view text, std::string file);
// A missing, unreadable or oversized file, or a folder, is an error naming it.
Script LoadScript(const std::filesystem::path& file);
// The first command the mode cannot run (screenshots need a window), as an error; "" if none.
std::string CheckScriptForHeadless(const Script& script);

// Where the object at `path` shows, in reference pixels: a widget's centre, or a scene object's
// bounds centre through the main camera. false with `problem` when it is not there or not in view.
bool ScreenPointOf(Engine::World& world, std::string_view path, glm::vec2& point, std::string& problem);

struct ScriptHost {
    std::ostream* out = nullptr;  // where dump writes its lines
    // Saves the last drawn frame; null when there is no window.
    std::function<bool(const std::string& pngPath)> screenshot;
    SessionRecorder* recorder = nullptr;  // told of presses and dumps, which feed no input
};

enum class EScriptStep {
    RunFrame,  // run one frame, then call BeforeFrame again
    Finished,  // quit, or the last command is done
    Failed,  // a command could not run; see Error()
};

// Steps through a script between frames: each call runs the commands that are due now and
// tells the loop whether to run another frame.
class ScriptRunner {
public:
    ScriptRunner(Script script, ScriptHost host);
    // `loopTime`: seconds the loop has run frames for (game-loop time, not the scaled game time,
    // so a script still advances while the game is paused with time scale 0).
    EScriptStep BeforeFrame(Engine::World& world, double loopTime);
    const std::string& Error() const { return error_; }
    void SetScreenshot(std::function<bool(const std::string& pngPath)> screenshot) {
        host_.screenshot = std::move(screenshot);
    }
    void SetRecorder(SessionRecorder* recorder) { host_.recorder = recorder; }

    // A script that takes commands while the game runs (the browser page's ga.command): its end
    // does not end the run, and each command, once done (a wait or frames after its frames ran),
    // is reported with the id it was given; a failed one is reported and the run goes on.
    using CommandDone = std::function<void(int id, bool ok, std::string_view error)>;
    void StayOpen(CommandDone done);
    // Parses `line` as one script line and queues it under `id`; false with `error` if malformed.
    bool Append(std::string_view line, int id, std::string& error);

private:
    void ReportDone();

    bool Execute(const ScriptCommand& command, Engine::World& world, double loopTime);
    bool Fail(const ScriptCommand& command, std::string_view message);

    Script script_;
    ScriptHost host_;
    size_t next_ = 0;
    // The command that is running frames: until the loop time reaches waitUntil_, or for
    // framesLeft_ more frames.
    bool waiting_ = false;
    double waitUntil_ = 0.0;
    int framesLeft_ = 0;
    std::string error_;
    CommandDone done_;  // set: the script stays open
    int running_ = -1;  // the id of the open script's command that has not been reported
};

}  // namespace App
