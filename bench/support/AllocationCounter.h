#pragma once

// Counts every heap allocation of the process: malloc, calloc, realloc, the aligned forms and
// operator new (which reaches malloc). Link AllocationCounter.cpp into a benchmark executable;
// its definitions take the place of the C library's for the whole program, libraries included.
namespace BenchSupport {

long HeapAllocations();

}  // namespace BenchSupport
