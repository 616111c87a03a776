#pragma once
// This test program replaces the global operator new with a counting one, so that a test can show
// that a path allocates nothing.
namespace Testing {
long HeapAllocations();
}
