#pragma once

#include <cstdint>

#include "board/types.h"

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

// Kinds 12-15 promote without a capture, 22-25 with one; both end in the promoted type.
constexpr bool is_promotion(int kind) { return kind >= promote_knight; }
constexpr int promoted_type(int kind)
{
    return kind >= capture_promote_knight ? kind - 20 : kind - 10;
}
static_assert(
    promoted_type(promote_queen) == queen && promoted_type(capture_promote_knight) == knight);

// Move text as GUIs read it: e2e4, castling as the king's move (e1g1), and a promotion with the
// promoted piece's letter (e7e8q).
struct Move_text {
    char chars[6];
    const char* c_str() const { return chars; }
};

constexpr Move_text move_text(Move m)
{
    const int from = move_from(m);
    const int to = move_to(m);
    Move_text t { { static_cast<char>('a' + file_of(from)), static_cast<char>('1' + rank_of(from)),
        static_cast<char>('a' + file_of(to)), static_cast<char>('1' + rank_of(to)), '\0', '\0' } };
    const int kind = move_kind(m);
    if (is_promotion(kind)) t.chars[4] = "  nbrq"[promoted_type(kind)];
    return t;
}

// 8-bit counts: a list holds at most 255 moves (a legal position has at most 218).
inline constexpr int move_list_capacity = 255;

struct Move_list {
    Move move[256];
    std::int32_t sort_key[256];
    std::uint8_t capture_count;
    std::uint8_t move_count;
};
