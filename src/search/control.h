#pragma once

#include <cstdint>

#include "board/types.h"
#include "movegen/move.h"

struct Search_control {
    std::uint16_t poll_count;
    std::uint8_t stop_search;
    u64 nodes;
    char input_line[65536];
    std::uint8_t null_move_allowed;
    double time_max;
    Move_list root_list;
};

extern Search_control search_control;

extern u64 nodes_root;
extern std::int64_t time_start;
extern std::uint8_t best_from;
extern std::uint8_t best_to;
extern u64 path_keys[ply_slots];

// Elapsed real time in milliseconds since the program started.
std::int64_t clock_ms();
