/*
 * Keeps two killer moves per ply and carries lines between a thread's PV_best_point and a node's
 * own copy. A line is written by pv_close where it ends; a node on the way back takes it with
 * pv_save as soon as a score moves its bound, because the next move's search may overwrite it.
 */
#include "search/memory.h"

#include "search/search_thread.h"

// Only a move that differs from the first slot shifts the pair, so both slots never hold the same
// move: from A, B, storing A changes nothing, storing B gives B, A and storing C gives C, A.
void save_killer(Search_thread& thread, const Move_list& list, std::uint8_t index, std::uint8_t ply)
{
    const Move m = list.move[index];
    if (thread.killer_1[ply] != m) {
        thread.killer_2[ply] = thread.killer_1[ply];
        thread.killer_1[ply] = m;
    }
}

void apply_killers(
    const Search_thread& thread, std::uint8_t ply, Move_list& list, std::uint8_t position)
{
    place_killers(list, thread.killer_1[ply], thread.killer_2[ply], position);
}

// Lines are copied only up to their length: the entries beyond it are never read.
void pv_save(const Search_thread& thread, PV_line& local)
{
    const int n = thread.PV_best_point.pv_length;
    for (int k = 0; k < n; ++k) local.pv_move[k] = thread.PV_best_point.pv_move[k];
    local.score_move = thread.PV_best_point.score_move;
    local.pv_length = thread.PV_best_point.pv_length;
}

void pv_restore(Search_thread& thread, const PV_line& local)
{
    const int n = local.pv_length;
    for (int k = 0; k < n; ++k) thread.PV_best_point.pv_move[k] = local.pv_move[k];
    thread.PV_best_point.score_move = local.score_move;
    thread.PV_best_point.pv_length = local.pv_length;
}

// The line runs from the root, entries 0 to ply - 1: closed at ply 3 it has three moves, without
// any move made at ply 3 itself.
void pv_close(Search_thread& thread, std::uint8_t ply, std::int32_t score)
{
    for (int k = 0; k < ply; ++k) thread.PV_best_point.pv_move[k] = thread.current_line.pv_move[k];
    thread.PV_best_point.score_move = score;
    thread.PV_best_point.pv_length = ply;
}

void reset_search_memory(Search_thread& thread)
{
    for (int p = 0; p < ply_slots; ++p) {
        thread.killer_1[p] = no_move;
        thread.killer_2[p] = no_move;
    }
}
