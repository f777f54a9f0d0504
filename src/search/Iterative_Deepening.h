#pragma once

#include <cstdint>

#include "board/types.h"

extern std::int32_t test_eval;
extern u64 root_hash_key;

// Runs one "go": iterations, "info" after each, then "bestmove".
void iterative_deepening(std::uint8_t depth_limit, double time_limit);
void Test_Deepening(std::int32_t eval, u64 key);
void test_best_move(u64 key);
