#pragma once

#include <array>
#include <cstdint>

#include "board/score.h"
#include "board/types.h"
#include "movegen/move.h"
#include "search/control.h"

// Indexed by the remaining depth; only 1 to 3 occur.
inline constexpr std::array<std::int32_t, 6> razor_margin { 150, 150, 200, 300, 400, 1000 };
inline constexpr std::array<std::int32_t, 6> futility_margin { 150, 150, 200, 300, 400, 1000 };

// A full-width node at ply p generates into entry p.
extern Move_list move_lists[ply_slots];

std::int32_t alpha_beta_white(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done);
std::int32_t alpha_beta_black(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done);

// A score for the node to return at once, or no_score when no null move is tried or it fails.
std::int32_t null_move_white(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done, u64 node_key);
std::int32_t null_move_black(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done, u64 node_key);

// Does the position at `ply` (its key in path_keys[ply]) repeat an earlier one with the same
// side to move? Near the root the game history is consulted, deeper the search path.
bool is_repetition(std::uint8_t ply);

template <Colour us>
std::int32_t alpha_beta(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done)
{
    if constexpr (us == white)
        return alpha_beta_white(
            control, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done);
    else
        return alpha_beta_black(
            control, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done);
}
