#pragma once
// Allocations counted by this test program's replacement of the allocation functions, for tests
// that show a path allocates nothing. The replacement itself lives in CountingAllocator.cpp.
namespace Testing {
long AllocationCount();
}
