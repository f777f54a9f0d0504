#pragma once

#include <cstdint>
#include <type_traits>

#include "board/board.h"

// Everything that only picks the White or the Black field, square or direction, written once
// for the whole engine: a body templated on the colour reads the same for both sides and never
// makes the choice itself. Side<black> mirrors Side<white> line for line.
template <Colour c> struct Side;

template <> struct Side<white> {
    static constexpr Colour them = black;
    static constexpr const char* name = "white";
    // White maximises the scores, which are White's view at every ply.
    static constexpr int sign = 1;
    static constexpr int forward = 8;
    static constexpr int queen_rook = 0, king_home = 4, king_rook = 7;

    // The square as this side sees it: its own back rank is rank 1.
    static constexpr int relative(int square) { return square; }
    // The set of rank r (0..7) counted from this side's back rank.
    static constexpr u64 rank(int r) { return u64 { 0xFF } << (8 * r); }
    static constexpr u64 step_forward(u64 set) { return set << 8; }

    // Of a Board, const or not; the castling rights also of an Undo_record.
    template <typename B> static auto& all(B& b) { return b.all_white_piece; }
    template <typename B> static auto* pieces(B& b) { return b.white_piece; }
    template <typename B> static auto* names(B& b) { return b.white_name_from_coord; }
    template <typename B> static auto& material(B& b) { return b.value_white_material; }
    template <typename B> static auto& castling_queen(B& b) { return b.castling_Q; }
    template <typename B> static auto& castling_king(B& b) { return b.castling_K; }
};

template <> struct Side<black> {
    static constexpr Colour them = white;
    static constexpr const char* name = "black";
    static constexpr int sign = -1;
    static constexpr int forward = -8;
    static constexpr int queen_rook = 56, king_home = 60, king_rook = 63;

    static constexpr int relative(int square) { return square ^ 56; }
    static constexpr u64 rank(int r) { return u64 { 0xFF } << (8 * (7 - r)); }
    static constexpr u64 step_forward(u64 set) { return set >> 8; }

    template <typename B> static auto& all(B& b) { return b.all_black_piece; }
    template <typename B> static auto* pieces(B& b) { return b.black_piece; }
    template <typename B> static auto* names(B& b) { return b.black_name_from_coord; }
    template <typename B> static auto& material(B& b) { return b.value_black_material; }
    template <typename B> static auto& castling_queen(B& b) { return b.castling_q; }
    template <typename B> static auto& castling_king(B& b) { return b.castling_k; }
};

// The squares castling takes its pieces from, on the files FEN loading set for the side.
template <Colour c> int castling_king_square(const Board& b)
{
    return Side<c>::relative(b.castling_king_file[c]);
}
template <Colour c> int castling_rook_square(const Board& b, Wing wing)
{
    return Side<c>::relative(b.castling_rook_file[c][wing]);
}
// Where castling puts them, wherever they started: the king on g or c, the rook on f or d.
template <Colour c> constexpr int castled_king_square(Wing wing)
{
    return Side<c>::relative(wing == king_side ? 6 : 2);
}
template <Colour c> constexpr int castled_rook_square(Wing wing)
{
    return Side<c>::relative(wing == king_side ? 5 : 3);
}
template <Colour c, typename B> auto& castling_right(B& b, Wing wing)
{
    return wing == king_side ? Side<c>::castling_king(b) : Side<c>::castling_queen(b);
}

// Calls `f` with the side to move as a constant (std::integral_constant<Colour, ...>), so that a
// colour-templated body is chosen once, in one place, and reads `f<us>` for either side.
template <typename F> decltype(auto) with_side_to_move(const Board& b, F&& f)
{
    if (b.colour_move == white) return f(std::integral_constant<Colour, white> {});
    return f(std::integral_constant<Colour, black> {});
}

static_assert(Side<white>::rank(6) == u64 { 0xFF } << 48 && Side<black>::rank(6) == 0xFF00);
static_assert(Side<black>::relative(Side<white>::king_home) == Side<black>::king_home);
