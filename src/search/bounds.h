#pragma once

#include <cstdint>

#include "board/types.h"

// Scores are White's view at every ply: White improves upwards, Black downwards.
template <Colour us> constexpr bool better(std::int32_t a, std::int32_t b)
{
    return us == white ? a > b : a < b;
}

// Whether a score has reached a bound from the side's own direction (equality counts).
template <Colour us> constexpr bool reaches(std::int32_t a, std::int32_t bound)
{
    return us == white ? a >= bound : a <= bound;
}
