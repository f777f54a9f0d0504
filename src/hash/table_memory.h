#pragma once

#include <cstddef>

// The table's one large block, zero-filled, and its release. The platform's source may back it
// with large pages where the system offers them: a probe then misses the cache but rarely the
// address translation as well.
void* allocate_table_memory(std::size_t bytes);
void release_table_memory(void* memory);
