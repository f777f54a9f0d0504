#pragma once

#include <cstdint>

#include "board/types.h"
#include "movegen/move_list.h"

struct Search_thread;

// Victims are removed from the capture generator's target set before generation when even
// winning them could not bring the score back to the bound.
inline constexpr std::int32_t delta_margin_pawn = 160;
inline constexpr std::int32_t delta_margin_minor = 500;
inline constexpr std::int32_t delta_margin_rook = 700;

// evaluate() plus the material difference, White's view: of the thread's position, or of the
// running thread's.
std::int32_t static_score(Search_thread& thread);
std::int32_t static_score();

// The per-ply storage ends at max_ply: a node of either search that gets there is scored as it
// stands, and a principal-variation line ends there.
std::int32_t score_at_ply_bound(Search_thread& thread, std::uint8_t ply, std::uint8_t pv_node);

std::int32_t quiescence_white(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t pv_node);
std::int32_t quiescence_black(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t pv_node);
void delta_prune_white(std::int32_t& stand_pat, std::int32_t alpha);
void delta_prune_black(std::int32_t& stand_pat, std::int32_t beta);

template <Colour us>
std::int32_t quiescence(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t pv_node)
{
    if constexpr (us == white)
        return quiescence_white(thread, alpha, beta, ply, pv_node);
    else
        return quiescence_black(thread, alpha, beta, ply, pv_node);
}
