#pragma once

#include <string>

#include "board/move.h"

// Half-moves since the last capture or pawn move in the game as the "position" command gave it:
// the tables rank the root's moves by it, so that a win is played out within the fifty-move
// rule. The board itself keeps no such count.
extern int fifty_move_clock;

// From a "position" line: the FEN's half-move field (0 for startpos, or a field missing or not a
// number), before its moves are played.
void start_fifty_move_clock(const std::string& position_line);

// After each move of the line.
void count_move_on_fifty_move_clock(Move move);
