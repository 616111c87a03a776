#pragma once
// Heap allocations made by this test program so far (operator new is replaced for the whole
// program in HeapCount.cpp), so that tests can show steady frames allocate nothing.
namespace GameTest {
long HeapAllocations();
}
