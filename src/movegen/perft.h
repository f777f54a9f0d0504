#pragma once

#include <cstdint>
#include <functional>

#include "board/types.h"
#include "movegen/move.h"

// Counts the legal move paths of `depth` plies from the position on the board.
u64 perft(int depth);

// The same, split by legal root move in generation order.
void perft_divide(int depth, const std::function<void(Move, u64)>& per_root_move);

// Move text as GUIs read it: e2e4, e7e8q, castling as the king's move.
void move_to_uci(Move m, char (&text)[6]);
