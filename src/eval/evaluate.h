#pragma once

#include <cstdint>

#include "board/types.h"

struct Eval_thread;

// Positional part of the static score of `bitboard`, from White's side. It holds no material:
// callers add material_balance() themselves. The side to move plays no
// part. Each side's king and pawns switch to their endgame tables once the opponent's material
// field is 1800 or less.
std::int32_t evaluate();
// The same for a thread's board, with its cache of pawn terms.
std::int32_t evaluate(Eval_thread& thread);

// Squares a rook on `square` reaches along its file in both directions, counting a blocking
// piece that is not in `own` and leaving out own blockers: 0 to 7.
std::uint8_t rook_file_mobility(u64 occupancy, u64 own, int square);
