#include "app/App.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/FrameLoop.h"
#include "app/GameRun.h"
#include "app/simulate/Simulate.h"

namespace App {
namespace {

constexpr const char* kProgram = "garage-auction";

void OnInterruptSignal(int received) {
    RequestInterrupt();
    std::signal(received, SIG_DFL);
}

// Each file mapped into the process, once, in address order: the shared libraries a run loaded
// show here, also those opened at run time.
void PrintMappedFiles(std::ostream& out) {
    std::ifstream maps("/proc/self/maps");
    std::unordered_set<std::string> seen;
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find(" /");
        if (path == std::string::npos) continue;
        std::string file = line.substr(path + 1);
        if (seen.insert(file).second) out << file << '\n';
    }
}

}  // namespace

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    int exitCode = kExitOk;
    std::unique_ptr<GameRun> run = GameRun::Start(options, out, err, exitCode);
    return run ? run->RunToEnd() : exitCode;
}

int Main(int argc, const char* const* argv) {
    // The first Ctrl+C quits as the window's close button does (the game saves on quit); the
    // handler then steps aside, so a second one ends a game that no longer answers.
    std::signal(SIGINT, OnInterruptSignal);
    std::signal(SIGTERM, OnInterruptSignal);
    if (argc > 1 && std::string_view(argv[1]) == "simulate") {
        const std::vector<std::string_view> args(argv + 2, argv + argc);
        return Sim::SimulateMain(args, std::cout, std::cerr);
    }
    ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (!parsed.Ok()) {
        std::cerr << kProgram << ": " << parsed.error << " (see --help)\n";
        return kExitUsage;
    }
    const int code = Run(parsed.options, std::cout, std::cerr);
    if (parsed.options.printMaps) PrintMappedFiles(std::cout);
    return code;
}

}  // namespace App
