#pragma once

#include <array>
#include <bit>

#include "board/types.h"

namespace tables_detail {

using Table = std::array<u64, 64>;

constexpr bool on_board(int file, int rank)
{
    return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// All squares reached by repeating one step until the edge, origin excluded.
constexpr Table ray(int file_step, int rank_step)
{
    Table t {};
    for (int s = 0; s < 64; ++s)
        for (int f = file_of(s) + file_step, r = rank_of(s) + rank_step; on_board(f, r);
             f += file_step, r += rank_step)
            t[s] |= u64 { 1 } << (8 * r + f);
    return t;
}

template <std::size_t n> constexpr Table jumps(const std::array<std::array<int, 2>, n>& steps)
{
    Table t {};
    for (int s = 0; s < 64; ++s)
        for (const auto& [df, dr] : steps)
            if (on_board(file_of(s) + df, rank_of(s) + dr))
                t[s] |= u64 { 1 } << (8 * (rank_of(s) + dr) + file_of(s) + df);
    return t;
}

// Pawn captures; empty where a pawn of that colour cannot stand or has no square ahead.
constexpr Table pawn_attacks(int rank_step)
{
    Table t {};
    for (int s = 8; s < 56; ++s) {
        const int r = rank_of(s) + rank_step;
        if (file_of(s) > 0) t[s] |= u64 { 1 } << (8 * r + file_of(s) - 1);
        if (file_of(s) < 7) t[s] |= u64 { 1 } << (8 * r + file_of(s) + 1);
    }
    return t;
}

} // namespace tables_detail

inline constexpr auto square_bit = [] {
    tables_detail::Table t {};
    for (int s = 0; s < 64; ++s) t[s] = u64 { 1 } << s;
    return t;
}();

inline constexpr auto king_attacks = tables_detail::jumps<8>(
    { { { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 }, { 1, 0 }, { -1, 1 }, { 0, 1 }, { 1, 1 } } });
inline constexpr auto knight_attacks = tables_detail::jumps<8>(
    { { { -1, -2 }, { 1, -2 }, { -2, -1 }, { 2, -1 }, { -2, 1 }, { 2, 1 }, { -1, 2 }, { 1, 2 } } });

inline constexpr auto ray_north = tables_detail::ray(0, 1);
inline constexpr auto ray_south = tables_detail::ray(0, -1);
inline constexpr auto ray_west = tables_detail::ray(-1, 0);
inline constexpr auto ray_east = tables_detail::ray(1, 0);
inline constexpr auto ray_north_east = tables_detail::ray(1, 1);
inline constexpr auto ray_north_west = tables_detail::ray(-1, 1);
inline constexpr auto ray_south_east = tables_detail::ray(1, -1);
inline constexpr auto ray_south_west = tables_detail::ray(-1, -1);

// A ray as the generators and the check test walk it. On a ray whose squares lie above its
// origin the nearest blocker is the lowest set square, on the others the highest.
struct Ray {
    const std::array<u64, 64>& squares;
    bool upward;
};

namespace rays {
inline constexpr Ray north { ray_north, true };
inline constexpr Ray south { ray_south, false };
inline constexpr Ray west { ray_west, false };
inline constexpr Ray east { ray_east, true };
inline constexpr Ray north_east { ray_north_east, true };
inline constexpr Ray north_west { ray_north_west, true };
inline constexpr Ray south_east { ray_south_east, false };
inline constexpr Ray south_west { ray_south_west, false };

// The order in which the generators list a slider's moves, and the check test looks for an
// attacker: it is part of the move order, and so of the node counts.
inline constexpr Ray rook_rays[] { north, west, south, east };
inline constexpr Ray bishop_rays[] { north_east, north_west, south_west, south_east };
inline constexpr Ray queen_rays[] { north, west, south, east, north_east, north_west, south_west,
    south_east };
} // namespace rays

namespace tables_detail {

constexpr Table union_of(const Table& a, const Table& b)
{
    Table t {};
    for (int s = 0; s < 64; ++s) t[s] = a[s] | b[s];
    return t;
}

} // namespace tables_detail

// The lines through a square, the square itself left out.
inline constexpr auto file_line = tables_detail::union_of(ray_north, ray_south);
inline constexpr auto rank_line = tables_detail::union_of(ray_west, ray_east);
inline constexpr auto diagonal_line = tables_detail::union_of(ray_north_east, ray_south_west);
inline constexpr auto anti_diagonal_line = tables_detail::union_of(ray_north_west, ray_south_east);

// Everything a rook or a bishop on the square reaches on an empty board.
inline constexpr auto rook_lines = tables_detail::union_of(file_line, rank_line);
inline constexpr auto bishop_lines = tables_detail::union_of(diagonal_line, anti_diagonal_line);

// 64 entries each (empty on ranks 1 and 8), so a pawn misplaced by a bad FEN cannot index past
// them.
inline constexpr auto white_pawn_attacks = tables_detail::pawn_attacks(1);
inline constexpr auto black_pawn_attacks = tables_detail::pawn_attacks(-1);

// Indexed by the colour code (black 0, white 1), so one body serves both sides.
inline constexpr std::array<tables_detail::Table, 2> pawn_attacks_of { black_pawn_attacks,
    white_pawn_attacks };

// The file ahead of a pawn of each colour, indexed like pawn_attacks_of.
inline constexpr std::array<tables_detail::Table, 2> ray_ahead_of { ray_south, ray_north };

inline constexpr std::array<int, 5> white_castling_squares { 2, 3, 4, 5, 6 };
inline constexpr std::array<int, 5> black_castling_squares { 58, 59, 60, 61, 62 };

inline constexpr u64 file_a = 0x0101010101010101ULL;
inline constexpr u64 file_h = file_a << 7;
inline constexpr u64 rank_1 = 0xFFULL;
inline constexpr u64 rank_2 = rank_1 << 8;
inline constexpr u64 rank_7 = rank_1 << 48;
inline constexpr u64 rank_8 = rank_1 << 56;

// Callers pass non-empty sets only.
inline int bit_scan_forward(u64 set) { return std::countr_zero(set); }
inline int bit_scan_reverse(u64 set) { return 63 - std::countl_zero(set); }

// The nearest occupied square on the ray from s, or -1 when the ray is open to the edge.
inline int nearest_blocker(const Ray& ray, int s, u64 occupied)
{
    const u64 blocked = ray.squares[s] & occupied;
    if (blocked == 0) return -1;
    return ray.upward ? bit_scan_forward(blocked) : bit_scan_reverse(blocked);
}

static_assert(ray_north[63] == 0 && ray_north[0] == 0x0101010101010100ULL);
static_assert(king_attacks[0] == 0x302ULL);
static_assert(knight_attacks[27] == 0x0000142200221400ULL);
static_assert(ray_north_east[0] == 0x8040201008040200ULL);
static_assert(ray_south_west[27] == 0x40201ULL);
static_assert(white_pawn_attacks[8] == (u64 { 1 } << 17) && black_pawn_attacks[9] == 0x5ULL);
static_assert(white_pawn_attacks[55] == (u64 { 1 } << 62) && white_pawn_attacks[60] == 0);
