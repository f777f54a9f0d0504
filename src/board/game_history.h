#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/types.h"

// The game that led to the position on the board, as far as the search needs it and the board
// cannot tell: the keys of its positions, for the repetition test near the root, and the
// half-moves since its last capture or pawn move, by which the tables rank the root's moves so
// that a win is played out within the fifty-move rule. The "position" command fills it.

inline constexpr int history_size = 1000;

// Keys of the game's positions; history_keys[history_count] is the current one. A game of more
// than history_size - 1 moves keeps the keys of its latest history_size positions, oldest first,
// with history_count at history_size - 1.
extern u64 history_keys[history_size];
extern std::uint16_t history_count;

// Half-moves since the last capture or pawn move.
extern int fifty_move_clock;

// A game that starts at the position on the board, `half_moves` after its last capture or pawn
// move (a count outside 0 to 999 reads as 0): its key first, then small distinct values that no
// real key will equal.
void reset_game_history(int half_moves = 0);

// A move of the game, `key` the position's after it. no_move stands for a move the command named
// that the position did not have: the clock stands, and the unchanged position is recorded again.
void record_game_move(Move move, u64 key);
