#pragma once
// Runs the real program, as players and tools do, with its output caught in files of a folder.
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace Testing {

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::string Quote(const std::string& text);  // for a POSIX shell
std::string ReadFile(const std::filesystem::path& file);
// `launcher`, if given, runs the program (e.g. under a virtual display).
Outcome RunProgram(const TempDir& dir, const std::vector<std::string>& args, const std::string& launcher = "");

}  // namespace Testing
