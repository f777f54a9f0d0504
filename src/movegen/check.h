#pragma once

#include <cstdint>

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
