#pragma once
// Start-up and the run: options in, exit code out. Everything main() does, callable in-process.
#include <iosfwd>

#include "app/CommandLine.h"
#include "app/ExitCode.h"

namespace App {

// `out` takes --help, --version and the script's dump lines; `err` the error messages.
int Run(const Options& options, std::ostream& out, std::ostream& err);
int Main(int argc, const char* const* argv);  // parses, then Run on std::cout / std::cerr

}  // namespace App
