#pragma once
// The program's exit codes, as the README's table lists them: one header of their own, so the
// commands (the run, simulate, validate) share them without including one another.

namespace App {

enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,  // the run could not start (no display, no scene) or a script command failed
    kExitUsage = 2,  // bad options (folders that cannot serve included) or a bad script
};

}  // namespace App
