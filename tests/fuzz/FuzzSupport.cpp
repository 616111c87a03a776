/*
 * Reports a broken invariant on stderr, then aborts, which libFuzzer treats as a crash.
 */
#include <cstdio>
#include <cstdlib>

#include "FuzzTarget.h"

namespace Fuzz {

void Violated(std::string_view what) {
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace Fuzz
