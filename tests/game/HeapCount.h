#pragma once
// The game test program replaces the global allocation functions with counting ones (in
// HeapCount.cpp), so a test can show that steady frames allocate nothing.
namespace GameTest {
long HeapAllocations();
}
