#pragma once

#include <array>
#include <cstdint>

#include "board/score.h"
#include "board/types.h"
#include "movegen/move_list.h"
#include "search/control.h"
#include "search/search_thread.h"

// Indexed by the remaining depth; only 1 to 3 occur.
inline constexpr std::array<std::int32_t, 6> razor_margin { 150, 150, 200, 300, 400, 1000 };
inline constexpr std::array<std::int32_t, 6> futility_margin { 150, 150, 200, 300, 400, 1000 };

std::int32_t alpha_beta_white(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done);
std::int32_t alpha_beta_black(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done);

// A score for the node to return at once, or no_score when no null move is tried or it fails.
std::int32_t null_move_white(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done, u64 node_key);
std::int32_t null_move_black(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done, u64 node_key);

// Does the position at `ply` (its key in path_keys[ply]) repeat an earlier one with the same
// side to move? Near the root the game history is consulted, deeper the search path.
bool is_repetition(const Search_thread& thread, std::uint8_t ply);

template <Colour us>
std::int32_t alpha_beta(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done)
{
    if constexpr (us == white)
        return alpha_beta_white(
            thread, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done);
    else
        return alpha_beta_black(
            thread, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done);
}

// One move of a node, made on the board, as its child searches see it.
struct Child_search {
    std::uint8_t depth_max; // the node's, one more when the move gives check
    std::uint8_t ply; // the node's
    int kind; // the move's, for the child's null-move rule
    bool gives_check;
    std::uint8_t pv_node;
    std::uint8_t null_done;
    bool full_window_first; // the first move of a principal-variation node
    bool reduced; // tried one ply short first
};

// The child searches of one move (principal-variation search): the first move of a
// principal-variation node with the full window; any other with a null window on the side's own
// bound (after one a ply short, when reduced), searched again with the full window when a
// principal-variation node finds its score strictly inside it.
template <Colour us>
std::int32_t search_child(
    Search_thread& thread, std::int32_t alpha, std::int32_t beta, const Child_search& c)
{
    const auto child = [&](Window w, int depth, std::uint8_t pv, bool check) {
        return alpha_beta<opposite(us)>(thread, w.alpha, w.beta, static_cast<std::uint8_t>(depth),
            static_cast<std::uint8_t>(c.ply + 1), c.kind, pv, check ? 1 : 0, c.null_done);
    };
    const Window full { alpha, beta };
    if (c.full_window_first) return child(full, c.depth_max, 1, c.gives_check);

    const Window narrow = own_null_window<us>(alpha, beta);
    if (c.reduced) {
        const std::int32_t s = child(narrow, c.depth_max - 1, 0, false);
        if (!better<us>(s, moving_bound<us>(alpha, beta))) return s;
    }
    std::int32_t s = child(narrow, c.depth_max, 0, c.gives_check);
    if (c.pv_node && alpha < s && s < beta) s = child(full, c.depth_max, 1, c.gives_check);
    return s;
}
