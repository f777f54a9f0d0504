#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/types.h"

// Type of the first attacker found, 0 when the king is not attacked (or there is no king).
std::uint8_t white_king_attacked();
std::uint8_t black_king_attacked();

// The side's pieces that shield its king (the one king_attacked looks at) from an enemy slider
// and may not leave the line: a move of any other piece, the king aside and en passant aside,
// cannot leave that king attacked when it is not attacked already.
u64 white_pinned();
u64 black_pinned();

template <Colour side> u64 pinned()
{
    if constexpr (side == white)
        return white_pinned();
    else
        return black_pinned();
}

template <Colour side> std::uint8_t king_attacked()
{
    if constexpr (side == white)
        return white_king_attacked();
    else
        return black_king_attacked();
}

// What a side's king is exposed to before one of its moves is made: a move can leave the king
// attacked only when the side is in check already, the king itself moves, the piece is pinned
// or the move takes en passant. Every other move is known to be legal without a test.
struct King_exposure {
    bool in_check;
    u64 pinned;

    bool move_may_expose(Move move) const
    {
        return in_check || move_piece(move) == king || move_kind(move) == en_passant
            || (pinned & (u64 { 1 } << move_from(move))) != 0;
    }
};

template <Colour side> King_exposure king_exposure()
{
    const bool in_check = king_attacked<side>() != 0;
    return { in_check, in_check ? 0 : pinned<side>() };
}
