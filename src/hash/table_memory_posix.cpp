/*
 * Small tables come from calloc, larger ones from zeroed 2 MiB-aligned blocks; free releases
 * either.
 */
#include "hash/table_memory.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {

constexpr std::size_t large_page = std::size_t { 2 } << 20;

} // namespace

void* allocate_table_memory(std::size_t bytes)
{
    if (bytes < large_page) return std::calloc(bytes, 1);
    // Rounded up to whole large pages, as aligned_alloc expects: 3 MiB becomes 4 MiB.
    const std::size_t rounded = (bytes + large_page - 1) / large_page * large_page;
    void* memory = std::aligned_alloc(large_page, rounded);
    if (memory == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    // Clearing follows madvise, so the first touch can already bring in large pages.
    std::memset(memory, 0, rounded);
    return memory;
}

void release_table_memory(void* memory) { std::free(memory); }
