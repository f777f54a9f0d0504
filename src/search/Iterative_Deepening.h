#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/control.h"

// What a search sets up before its first iteration, on the main thread (`thread_index` 0) or on
// the k-th helper: the material count and its balance, the root key, the limits (on the main thread
// its root moves cut to those the tables rank best), the root's moves and a best line led by the
// first legal move. The default limits are those of a search to a depth: no time limit, no node
// limit.
void prepare_search(const Search_limits& limits = {}, int thread_index = 0);

// Runs one "go": iterations, "info" after each, then "bestmove".
void iterative_deepening(const Search_limits& limits);

void Test_Deepening(std::int32_t eval, u64 key);
void test_best_move(u64 key);
