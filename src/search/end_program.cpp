/*
 * Shuts down in a fixed order: helpers use the hash table while they search, so they are joined
 * before it is freed.
 */
#include "search/end_program.h"

#include <cstdlib>

#include "hash/hash.h"
#include "search/threads.h"

void end_program(int status)
{
    end_threads();
    hash_table.delete_hash();
    std::exit(status);
}
