#include "hash/table_memory.h"

#include <cstdlib>

// Large pages need a privilege that a GUI's engine process does not hold: plain memory.
void* allocate_table_memory(std::size_t bytes) { return std::calloc(bytes, 1); }

void release_table_memory(void* memory) { std::free(memory); }
