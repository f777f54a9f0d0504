#pragma once

#include <cstdint>

#include "board/types.h"

// One iteration over search_control.root_list to `depth`; returns the best score (White's
// view) and leaves the best line in PV_best_point and its first move in best_from/best_to.
std::int32_t root_search_white(std::uint8_t depth);
std::int32_t root_search_black(std::uint8_t depth);

template <Colour us> std::int32_t root_search(std::uint8_t depth)
{
    if constexpr (us == white)
        return root_search_white(depth);
    else
        return root_search_black(depth);
}
