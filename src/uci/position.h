#pragma once

#include <cstdint>
#include <string>

#include "board/move.h"
#include "board/types.h"

inline constexpr int history_size = 1000;

// Keys of the game's positions; history_keys[history_count] is the current one. A game of more
// than history_size - 1 moves keeps the keys of its latest history_size positions, oldest first,
// with history_count at history_size - 1.
extern u64 history_keys[history_size];
extern std::uint16_t history_count;

// A game that starts at the position on the board: its key first, then small distinct values
// that no real key will equal.
void reset_game_history();

// Move text as the interface reads and writes it: castling as the king taking its own rook
// (e1h1) while UCI_Chess960 is on, as the king's move (e1g1) otherwise.
Move_text uci_move_text(Move m);

void parse_position(const std::string& line);
void text_to_move(const std::string& text);
