#include "hash/table_memory.h"

#include <cstdlib>

// WebAssembly has one flat memory and no pages to choose: plain memory. A block the browser
// cannot grow its memory for comes back empty, which the table reports like any other refusal.
void* allocate_table_memory(std::size_t bytes) { return std::calloc(bytes, 1); }

void release_table_memory(void* memory) { std::free(memory); }
