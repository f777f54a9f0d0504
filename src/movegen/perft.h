#pragma once

#include <cstdint>
#include <functional>

#include "board/types.h"
#include "movegen/move_list.h"

// Counts the legal move paths of `depth` plies from the position on the board.
u64 perft(int depth);

// The same, split by legal root move in generation order.
void perft_divide(int depth, const std::function<void(Move, u64)>& per_root_move);
