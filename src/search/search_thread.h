#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/types.h"
#include "eval/eval_thread.h"
#include "movegen/move_list.h"
#include "search/control.h"
#include "search/pv_line.h"

// What tells a capture or a pawn move from the node before, for the tablebase probes: the pawns
// and the piece count.
struct Pawns_and_count {
    u64 pawns;
    int pieces;
};

// Everything one search thread owns, each member under the name the search gives it. With the
// parts it extends, this is the whole list: the board and its undo stack (Board_thread), the
// pawn-term cache (Eval_thread), and what follows. The main thread's record exists from the
// start; the pool allocates one for each helper (search/threads.cpp). What only the main thread
// has (the input line, the clock, the reports) is not here.
struct Search_thread : Eval_thread {
    Search_control search_control {};
    // The limits of the running search, its root lines ("MultiPV") clamped to what the root
    // keeps; read where a search or an iteration begins and ends.
    Search_limits search_limits {};
    std::uint8_t best_from = 0;
    std::uint8_t best_to = 0;
    // The keys of the positions on the search path, by ply.
    u64 path_keys[ply_slots] {};
    u64 root_hash_key = 0;
    std::int32_t test_eval = 0;

    // The best line found so far; its first move is what "bestmove" names.
    PV_line PV_best_point {};
    // Only pv_move is used: the move being searched at each ply of a principal-variation path.
    PV_line current_line {};
    // With more than one line wanted: the best root lines of the iteration so far, best first
    // for the side to move, each with its exact score (White's view) in score_move.
    PV_line root_lines[max_root_lines] {};
    int root_line_count = 0;
    Move killer_1[ply_slots] {};
    Move killer_2[ply_slots] {};

    // A full-width node at ply p generates into move_lists[p], a quiescence node into
    // quiescence_lists[p], so the quiescence search started at a horizon node never overwrites
    // its caller's list.
    Move_list move_lists[ply_slots] {};
    Move_list quiescence_lists[ply_slots] {};

    Pawns_and_count path_pawns_and_count[ply_slots] {};
    // A root where the side to move could take the other king is no position of chess: the
    // prober must never see what a search from it reaches.
    bool root_is_legal = false;
};

inline Search_thread& search_thread() { return static_cast<Search_thread&>(board_thread()); }

// The main thread's record: what the engine searches with, and what the tools and tests read.
Search_thread& main_search_thread();
// Makes `record` the calling thread's: a helper's first step.
void use_search_thread(Search_thread& record);

// Where a search begins, on the main thread (`thread_index` 0) and on the k-th helper alike: the
// limits kept, nothing counted, no stop, no poll yet, no limit armed (search/stop_rule.h arms
// them); the path holds the position on the board at ply 0 and small distinct values that no
// real key will equal above it.
void begin_search(Search_thread& thread, const Search_limits& limits, int thread_index);
