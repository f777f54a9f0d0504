#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/types.h"

// A line of moves from some ply on, with its score.
struct PV_line {
    Move pv_move[ply_slots];
    std::int32_t score_move;
    std::uint8_t pv_length;
};

// The most lines a search reports at once ("MultiPV").
inline constexpr int max_root_lines = 256;
