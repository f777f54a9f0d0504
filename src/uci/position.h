#pragma once

#include <cstdint>
#include <string>

#include "board/game_history.h"
#include "board/move.h"
#include "board/types.h"

// Move text as the interface reads and writes it: castling as the king taking its own rook
// (e1h1) while UCI_Chess960 is on, as the king's move (e1g1) otherwise.
Move_text uci_move_text(Move m);

void parse_position(const std::string& line);

inline constexpr int no_move_found = -1;

// The index in `list` of the move that `text` names, or no_move_found: the four square
// characters, then a fifth that only a promotion heeds (none or 'q': the queen; 'r', 'b', 'n').
// Castling is named as the king taking its rook while UCI_Chess960 is on. Characters after
// the fifth are not read. The list is the generator's, which writes the four
// promotions of one pawn move together, queen first.
int find_move(const Move_list& list, const std::string& text);

// Plays the move that `text` names (find_move, in the moves of the side to move) and returns it,
// or writes the warning "moves error" and returns no_move.
Move text_to_move(const std::string& text);
