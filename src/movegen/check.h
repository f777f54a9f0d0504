#pragma once

#include <cstdint>

#include "board/types.h"

// Type of the first attacker found, 0 when the king is not attacked (or there is no king).
std::uint8_t white_king_attacked();
std::uint8_t black_king_attacked();

template <Colour side> std::uint8_t king_attacked()
{
    if constexpr (side == white)
        return white_king_attacked();
    else
        return black_king_attacked();
}
