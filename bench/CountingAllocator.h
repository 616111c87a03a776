#pragma once
// The benchmarks count allocations with the test suite's replacement of the allocation functions.
// Include from exactly one .cpp per program.
#include "../tests/support/CountingAllocator.h"

namespace Bench {
using Testing::HeapAllocations;
}  // namespace Bench
