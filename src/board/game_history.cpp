#include "board/game_history.h"

#include <cstring>

#include "board/board.h"

u64 history_keys[history_size];
std::uint16_t history_count;
int fifty_move_clock = 0;

void reset_game_history(int half_moves)
{
    for (int i = 0; i < history_size; ++i) history_keys[i] = static_cast<u64>(i);
    history_keys[0] = board_thread().bitboard.hash_key;
    history_count = 0;
    fifty_move_clock = half_moves >= 0 && half_moves < 1000 ? half_moves : 0;
}

// When the game is longer than the array, the oldest key leaves so that the current position
// stays at the last index and the most recent positions stay in order below it.
void record_game_move(Move move, u64 key)
{
    if (move != no_move) {
        const bool zeroing = move_piece(move) == pawn || move_captured(move) != no_piece;
        fifty_move_clock = zeroing ? 0 : fifty_move_clock + 1;
    }
    if (history_count + 1 < history_size) {
        history_keys[++history_count] = key;
        return;
    }
    std::memmove(history_keys, history_keys + 1, (history_size - 1) * sizeof(u64));
    history_keys[history_size - 1] = key;
}
