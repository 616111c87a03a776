/*
 * Runs the program under test through the shell, with its output sent to two files in the given
 * folder, and reads them back together with the exit code.
 */
#include "app/ProgramRunner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Testing {

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so the string is closed, an escaped quote
    // added and the string reopened: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Outcome RunProgram(const TempDir& dir, const std::vector<std::string>& args, const std::string& launcher) {
    // The launcher stays unquoted so that the shell splits it into words; it must end with a
    // space.
    std::string command = launcher + Quote(GA_BINARY);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote((dir.Path() / "stdout").string()) + " 2>" + Quote((dir.Path() / "stderr").string());
    int status = std::system(command.c_str());
    Outcome outcome;
    // A shell that could not be started or was ended by a signal gives -1.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadFile(dir.Path() / "stdout");
    outcome.err = ReadFile(dir.Path() / "stderr");
    return outcome;
}

}  // namespace Testing
