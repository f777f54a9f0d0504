#pragma once

#include <cstdint>

// The global board is called `bitboard`, so the set type gets a neutral name.
using u64 = std::uint64_t;

// Side codes as the board stores them in `colour_move`.
enum Colour : std::uint8_t { black = 0, white = 1 };

constexpr Colour opposite(Colour c) { return c == white ? black : white; }

enum Piece_type : std::uint8_t {
    no_piece = 0,
    pawn = 1,
    knight = 2,
    bishop = 3,
    rook = 4,
    queen = 5,
    king = 6
};

// Plies 0..100: every per-ply array in the engine has this many entries.
inline constexpr int max_ply = 100;
inline constexpr int ply_slots = max_ply + 1;

constexpr int file_of(int square) { return square & 7; }
constexpr int rank_of(int square) { return square >> 3; }
