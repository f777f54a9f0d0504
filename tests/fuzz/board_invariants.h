#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"

// The invariants of the board record, checked by both fuzz targets; a broken one aborts, which
// libFuzzer reports as a crash with the input that caused it.
namespace fuzz_support {

[[noreturn]] inline void broken(const char* what)
{
    std::fprintf(stderr, "board invariant broken: %s\n", what);
    std::abort();
}

inline void check_side(u64 all, const u64 (&sets)[7], const std::uint8_t (&names)[64])
{
    if (sets[0] != 0) broken("type set 0 is filled");
    u64 union_of_types = 0;
    for (int type = 1; type <= 6; ++type) {
        if ((union_of_types & sets[type]) != 0) broken("type sets overlap");
        union_of_types |= sets[type];
    }
    if (union_of_types != all) broken("type sets do not make up the colour set");
    for (int square = 0; square < 64; ++square) {
        const u64 bit = u64 { 1 } << square;
        const int name = names[square];
        if (name > 6) broken("square table holds no piece type");
        if ((name == 0) != ((all & bit) == 0)) broken("square table disagrees with colour set");
        if (name != 0 && (sets[name] & bit) == 0) broken("square table disagrees with type set");
    }
}

inline void check_board()
{
    const Board& b = bitboard;
    if ((b.all_white_piece & b.all_black_piece) != 0) broken("colour sets overlap");
    if (b.all_piece != (b.all_white_piece | b.all_black_piece)) broken("all_piece");
    check_side(b.all_white_piece, b.white_piece, b.white_name_from_coord);
    check_side(b.all_black_piece, b.black_piece, b.black_name_from_coord);
    if (b.colour_move > 1) broken("side to move");
    if (b.taking_passage_yes > 1) broken("en-passant flag");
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
