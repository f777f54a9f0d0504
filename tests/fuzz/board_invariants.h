#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"

// The board record's invariants, checked by both fuzz targets; a broken one aborts, which
// libFuzzer reports as a crash with the input that caused it.
namespace fuzz_support {

[[noreturn]] inline void broken(const char* what)
{
    std::fprintf(stderr, "board invariant broken: %s\n", what);
    std::abort();
}

inline void check_board()
{
    if (const char* fault = board_fault()) broken(fault);
}

// The position itself: pieces, side, rights, en passant and key. A search recomputes the
// material values, so they are compared only where asked.
inline bool same_board(const Board& a, const Board& b, bool with_material = true)
{
    const bool material = a.value_white_material == b.value_white_material
        && a.value_black_material == b.value_black_material;
    return (material || !with_material) && a.all_piece == b.all_piece
        && a.all_white_piece == b.all_white_piece && a.all_black_piece == b.all_black_piece
        && std::memcmp(a.white_piece, b.white_piece, sizeof a.white_piece) == 0
        && std::memcmp(a.black_piece, b.black_piece, sizeof a.black_piece) == 0
        && std::memcmp(a.white_name_from_coord, b.white_name_from_coord, 64) == 0
        && std::memcmp(a.black_name_from_coord, b.black_name_from_coord, 64) == 0
        && a.colour_move == b.colour_move && a.taking_passage_yes == b.taking_passage_yes
        && a.taking_passage_x == b.taking_passage_x && a.taking_passage_y == b.taking_passage_y
        && a.castling_Q == b.castling_Q && a.castling_K == b.castling_K
        && a.castling_q == b.castling_q && a.castling_k == b.castling_k && a.hash_key == b.hash_key;
}

} // namespace fuzz_support
