#pragma once
// One run of the game from its options: the world, its clocks, store, script, recorder and
// window, made in the order App::Run has always made them and kept together, so that a loop can
// also be stepped a frame at a time (the browser's page runs one frame per animation callback).
#include <functional>
#include <iosfwd>
#include <memory>
#include <string_view>

#include "app/CommandLine.h"

namespace Engine {
class World;
}

namespace App {

class ScriptRunner;

struct RunHooks {
    // A script that stays open for commands given while the game runs (the page's ga.command):
    // its end does not end the run, and a failed command is reported here instead of ending it.
    std::function<void(int id, bool ok, std::string_view error)> liveCommandDone;
};

class GameRun {
public:
    // nullptr when the run is over before its first frame: --help, --version, validate, or a
    // fault already written to `err`; `exitCode` then says how it ended.
    static std::unique_ptr<GameRun> Start(const Options& options, std::ostream& out, std::ostream& err,
                                          int& exitCode, const RunHooks& hooks = {});
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    int RunToEnd();  // the chosen loop until it ends; the exit code
    bool StepWindow();  // one frame of the window loop; false once it has ended
    int Finish();  // after the last StepWindow: the exit code

    Engine::World& World();
    ScriptRunner* Runner();  // null without --script or a live script

private:
    struct Parts;
    explicit GameRun(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace App
