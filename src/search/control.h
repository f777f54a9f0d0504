#pragma once

#include <cstdint>

#include "board/types.h"
#include "movegen/move.h"

struct Search_control {
    std::uint16_t poll_count;
    std::uint8_t stop_search;
    u64 nodes;
    char input_line[65536];
    std::uint8_t null_move_allowed;
    double time_max;
    Move_list root_list;
    // Limits a GUI may set beyond the depth and the soft time, checked by the poll: the search
    // stops once `positions_visited` passes `positions_limit`, or once the clock reaches
    // `deadline_ms` (a clock_ms() reading, over the whole search rather than per iteration).
    // Zero means no limit for both, so a search set up by hand has none.
    u64 positions_limit;
    std::int64_t deadline_ms;
    // Analysis ("go infinite"): an answer before "stop" would end the analysis, so a search
    // that finishes on its own waits for the command.
    std::uint8_t wait_for_stop;
    // The GUI has asked for the answer ("stop", or its input ended), as against a limit of the
    // search's own (nodes, time, a weaker level's cut) having ended it: only the first ends the
    // wait of analysis.
    std::uint8_t stop_heard;
    // Root lines with exact scores per iteration ("MultiPV"); 1 is the plain search.
    std::uint16_t multipv;
    // "go ponder": no limit applies until "ponderhit" turns the search into the one its go line
    // asked for, with these limits counted from then.
    std::uint8_t pondering;
    double hard_limit_after_ponderhit; // seconds; below 0: none
    u64 positions_after_ponderhit; // 0: none
    std::uint8_t depth_limit_after_ponderhit;
    // The deepest iteration finished so far.
    std::uint8_t completed_depth;
    // 0 on the main thread; k on the k-th helper of a search with several threads, which writes
    // nothing, reads no input and stops when the main thread stops it.
    int helper;
    // With helpers, "go nodes" limits the positions of all threads: `positions_limit` is then
    // only the point where the main thread next adds up the total against this goal. 0: not yet
    // taken from `positions_limit`.
    u64 positions_goal;
    // What the helpers had counted when the main thread's iteration began: the reports count
    // every thread's nodes of the same stretch of time.
    u64 helper_nodes_at_start;
    // A helper: the nodes of its iterations before the running one.
    u64 helper_nodes_before;
};

extern constinit QUILL_PER_THREAD Search_control search_control;

extern constinit QUILL_PER_THREAD u64 nodes_root;
extern std::int64_t time_start;
extern constinit QUILL_PER_THREAD std::uint8_t best_from;
extern constinit QUILL_PER_THREAD std::uint8_t best_to;
extern constinit QUILL_PER_THREAD u64 path_keys[ply_slots];

// Running totals for the bench, never read by the search itself: the node count as the "info"
// lines report it, summed over iterations and searches, and every position the searches step
// into (root, full-width and quiescence moves that are not taken back at once as illegal).
extern u64 nodes_searched;
extern constinit QUILL_PER_THREAD u64 positions_visited;

// A search that has not begun: nothing counted, no stop, no poll yet, no limits but
// `time_max`; the path holds the position on the board at ply 0 and small distinct values that
// no real key will equal above it.
void reset_search_control(double time_max);

// "ponderhit": the search becomes the normal one, its clock started now; a search already as
// deep as its go line asked stops at once.
void end_pondering(Search_control& control);

// With helpers searching, "go nodes" limits the positions of all threads: the goal is taken from
// `positions_limit` as just armed, and the main thread's own limit becomes its share of it.
void aim_positions_limit(Search_control& control);
// At the main thread's share: the total against the goal, and either a stop or the next share.
void share_positions_left(Search_control& control);

// Elapsed real time in milliseconds since the program started.
std::int64_t clock_ms();
