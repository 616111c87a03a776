#pragma once
// Heap allocations made by this test program so far. The counting allocator is program-wide and
// may be included by one .cpp only (HeapCount.cpp); the game's tests read it through here.
namespace GameTest {
long HeapAllocations();
}
