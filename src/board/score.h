#pragma once

#include <cstdint>

#include "board/types.h"

// Scores are White's view at every ply: White maximises, Black minimises, with the same window
// at every ply.
inline constexpr std::int32_t infinite_score = 9999999;
// A side mated at ply p scores mate_score - mate_ply_step * p for its opponent, so nearer mates
// weigh more.
inline constexpr std::int32_t mate_score = 1000000;
inline constexpr std::int32_t mate_ply_step = 1000;
// What a table probe or a pruning step returns when it has no score to give.
inline constexpr std::int32_t no_score = -1000000000;

// Reports call a score beyond this a mate: every mate the search can score lies beyond it.
inline constexpr std::int32_t mate_threshold = 900000;
static_assert(
    mate_score - mate_ply_step * (max_ply - 1) > mate_threshold && mate_threshold > 2 * 16 * 1200,
    "mates at every reachable ply, and no material balance, must fall on their own side");

// A score (White's view, as the search keeps every score) as `side` (a code of the board's
// `colour_move`) sees it: what a report or a choice for the side to move goes by.
constexpr std::int64_t score_for(std::uint8_t side, std::int64_t score)
{
    return side == white ? score : -score;
}

template <Colour us> constexpr bool better(std::int32_t a, std::int32_t b)
{
    if constexpr (us == white)
        return a > b;
    else
        return a < b;
}

// Whether a score has reached a bound from the side's own direction (equality counts).
template <Colour us> constexpr bool reaches(std::int32_t a, std::int32_t bound)
{
    if constexpr (us == white)
        return a >= bound;
    else
        return a <= bound;
}

// The bound a side moves as it finds better scores (White raises alpha, Black lowers beta),
// and the one where it is cut off.
template <Colour us> constexpr std::int32_t& moving_bound(std::int32_t& alpha, std::int32_t& beta)
{
    if constexpr (us == white)
        return alpha;
    else
        return beta;
}

template <Colour us> constexpr std::int32_t& cut_bound(std::int32_t& alpha, std::int32_t& beta)
{
    return moving_bound<opposite(us)>(alpha, beta);
}

struct Window {
    std::int32_t alpha;
    std::int32_t beta;
};

// The null window on the side's own bound: White tests whether it can beat alpha, Black whether
// it can get below beta.
template <Colour us> constexpr Window own_null_window(std::int32_t alpha, std::int32_t beta)
{
    if constexpr (us == white)
        return { alpha, alpha + 1 };
    else
        return { beta - 1, beta };
}

// The null window on the other bound, the one a cut-off claims to reach.
template <Colour us> constexpr Window other_null_window(std::int32_t alpha, std::int32_t beta)
{
    return own_null_window<opposite(us)>(alpha, beta);
}
