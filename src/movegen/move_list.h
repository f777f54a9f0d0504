#pragma once

#include <cstdint>

#include "board/move.h"

// The sort key of a capture: the most valuable victim first, and among equal victims the least
// valuable attacker. Piece codes stand for the values; the least key, a pawn taken by the king,
// is still above 0, as are the kind codes that key promotions and en passant.
constexpr std::int32_t capture_key(int victim, int attacker) { return 10 * victim - attacker; }
static_assert(capture_key(pawn, king) == 4);

void add_move(Move_list& list, int piece, int from, int to, int kind, int captured);
// 1 when the move is not in the list, 2 when it now stands at index 0.
int move_to_front(Move_list& list, Move m);
void place_killers(Move_list& list, Move first, Move second, std::uint8_t position);
void sort_captures(Move_list& list);
// Pass i of sort_captures alone: once passes 0..i-1 are done, it puts the capture at i that the
// whole sort would leave there, so a search that stops early need not sort the rest.
void sort_capture_into_place(Move_list& list, int i);
