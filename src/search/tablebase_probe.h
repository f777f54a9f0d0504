#pragma once

#include <cstdint>

#include "board/score.h"
#include "board/types.h"
#include "search/control.h"
#include "search/search_thread.h"
#include "tablebase/tablebases.h"

// The tables in the search: the root's moves cut to those that keep the best result, and WDL
// probes at the nodes a capture or a pawn move has just reached.

// A table's win scores tablebase_win_score less a mate step a ply from the root: a band below
// every mate, so that a win the tables promise never outranks a mate the search has found, and
// above every evaluation.
inline constexpr std::int32_t tablebase_win_score = 800000;
static_assert(tablebase_win_score < mate_threshold
        && tablebase_win_score - mate_ply_step * max_ply > 2 * 16 * 1200,
    "a table's win lies between the evaluations and the mates at every ply");

// The searchmoves of the main thread's search cut to the moves that keep the best result the
// tables give (among those it named) when the root has few enough pieces and no castling rights;
// otherwise as they are. Its ranking counts among the search's table answers. Before the
// helpers start.
void keep_tablebase_root_moves(Search_thread& thread);

// The score a report gives a root line (`own_score` and the result are the side to move's
// view): the tables' when they ranked the root and the search found no mate, as a probe there
// would score it (a win in the band below the mates, a draw 0, a win or loss the fifty-move rule
// turns into a draw 1 or -1); the search's own otherwise.
std::int64_t root_score_to_report(std::int64_t own_score);

// Each thread as its search starts: the root is where the first moves' probes compare from.
void note_tablebase_root(Search_thread& thread);

std::int32_t tablebase_score_white(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t rem, u64 node_key, std::uint8_t pv_node);
std::int32_t tablebase_score_black(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t rem, u64 node_key, std::uint8_t pv_node);

// A full-width node's score from the tables, stored in the hash table with its bound, when it
// ends the node; else no_score. Without tables, a single test.
template <Colour us>
std::int32_t probe_tablebases(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t rem, u64 node_key, std::uint8_t pv_node)
{
    if (!tablebases_in_search) return no_score;
    if constexpr (us == white)
        return tablebase_score_white(thread, alpha, beta, ply, rem, node_key, pv_node);
    else
        return tablebase_score_black(thread, alpha, beta, ply, rem, node_key, pv_node);
}
