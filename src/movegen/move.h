#pragma once

#include <cstdint>

// captured | kind << 6 | from << 12 | to << 18 | piece << 24, each field 6 bits.
using Move = std::int32_t;

inline constexpr Move no_move = 0;

enum Move_kind : int {
    quiet = 1,
    capture = 2,
    castle_queen_side = 3,
    castle_king_side = 4,
    en_passant = 5,
    promote_knight = 12,
    promote_bishop = 13,
    promote_rook = 14,
    promote_queen = 15,
    capture_promote_knight = 22,
    capture_promote_bishop = 23,
    capture_promote_rook = 24,
    capture_promote_queen = 25,
};

constexpr Move make_move_value(int piece, int from, int to, int kind, int captured)
{
    return captured | kind << 6 | from << 12 | to << 18 | piece << 24;
}

constexpr int move_captured(Move m) { return m & 63; }
constexpr int move_kind(Move m) { return (m >> 6) & 63; }
constexpr int move_from(Move m) { return (m >> 12) & 63; }
constexpr int move_to(Move m) { return (m >> 18) & 63; }
constexpr int move_piece(Move m) { return (m >> 24) & 63; }

// 8-bit counts: a list holds at most 255 moves (a legal position has at most 218).
inline constexpr int move_list_capacity = 255;

struct Move_list {
    Move move[256];
    std::int32_t sort_key[256];
    std::uint8_t capture_count;
    std::uint8_t move_count;
};

void add_move(Move_list& list, int piece, int from, int to, int kind, int captured);
// 1 when the move is not in the list, 2 when it now stands at index 0.
int move_to_front(Move_list& list, Move m);
void place_killers(Move_list& list, Move first, Move second, std::uint8_t position);
void sort_captures(Move_list& list);
