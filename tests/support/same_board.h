#pragma once

#include <cstring>

#include "board/board.h"

// Kept free of GoogleTest, so that the fuzz targets compare boards the same way the tests do.
namespace test_support {

// The first field in which two board records differ, or nullptr when they hold the same
// position: pieces, square tables, side, rights, en passant and key. A search recounts the
// material values, so they are compared only where asked.
inline const char* board_difference(const Board& a, const Board& b, bool with_material = true)
{
    if (a.all_piece != b.all_piece) return "all_piece";
    if (a.all_white_piece != b.all_white_piece) return "all_white_piece";
    if (a.all_black_piece != b.all_black_piece) return "all_black_piece";
    if (std::memcmp(a.white_piece, b.white_piece, sizeof a.white_piece) != 0) return "white_piece";
    if (std::memcmp(a.black_piece, b.black_piece, sizeof a.black_piece) != 0) return "black_piece";
    if (std::memcmp(a.white_name_from_coord, b.white_name_from_coord, 64) != 0)
        return "white_name_from_coord";
    if (std::memcmp(a.black_name_from_coord, b.black_name_from_coord, 64) != 0)
        return "black_name_from_coord";
    if (a.colour_move != b.colour_move) return "colour_move";
    if (a.taking_passage_yes != b.taking_passage_yes) return "taking_passage_yes";
    if (a.taking_passage_x != b.taking_passage_x) return "taking_passage_x";
    if (a.taking_passage_y != b.taking_passage_y) return "taking_passage_y";
    if (a.castling_Q != b.castling_Q || a.castling_K != b.castling_K || a.castling_q != b.castling_q
        || a.castling_k != b.castling_k)
        return "castling rights";
    if (a.hash_key != b.hash_key) return "hash_key";
    if (with_material
        && (a.value_white_material != b.value_white_material
            || a.value_black_material != b.value_black_material))
        return "material";
    return nullptr;
}

} // namespace test_support
