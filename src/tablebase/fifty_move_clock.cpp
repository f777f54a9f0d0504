/*
 * Keeps the game's half-move count in one global: start_fifty_move_clock sets it from the position
 * line, then count_move_on_fifty_move_clock must follow for each move, in order.
 */
#include "tablebase/fifty_move_clock.h"

#include <sstream>

int fifty_move_clock = 0;

void start_fifty_move_clock(const std::string& position_line)
{
    fifty_move_clock = 0;
    std::istringstream words(position_line);
    std::string word;
    // "position fen", then the FEN's placement, side, castling and en passant fields.
    for (int i = 0; i < 6 && words >> word; ++i)
        if (i == 1 && word != "fen") return;
    int half_moves = 0;
    // A field outside 0 to 999 leaves the count at 0.
    if (words >> half_moves && half_moves >= 0 && half_moves < 1000) fifty_move_clock = half_moves;
}

void count_move_on_fifty_move_clock(Move move)
{
    const bool zeroing = move_piece(move) == pawn || move_captured(move) != no_piece;
    fifty_move_clock = zeroing ? 0 : fifty_move_clock + 1;
}
