#pragma once

#include <cstdint>
#include <vector>

#include "board/types.h"
#include "movegen/move_list.h"

// The deepest iteration any search runs: "go infinite" and the time controls search up to it.
inline constexpr std::uint8_t max_search_depth = 50;

// A time the go line did not give, and the soft time limit of a search that has none: it runs to
// its depth limit or a stop, and (its hard limit 15 times this, below 0) no iteration is cut for
// time.
inline constexpr double no_time_limit = -1;

// A depth or a number of moves to go that the go line did not give. The line's numbers are kept
// modulo 256, so "depth 255" reads as none.
inline constexpr std::uint8_t not_given = 255;

// The limits of one "go": what its line gave, read once by the go command, then what the command
// made of them for the position and the options. The search keeps the one copy,
// search_limits, and arms its clock and node limit from it (arm_limits).
struct Search_limits {
    // As the line gave them, in seconds, plies and positions; a missing keyword leaves the
    // initialiser.
    double wtime = no_time_limit;
    double btime = no_time_limit;
    double winc = 0;
    double binc = 0;
    double movetime = no_time_limit;
    std::uint8_t depth = not_given;
    std::uint8_t movestogo = not_given;
    // "nodes" and "mate", which tournament managers and analysis front ends send: 0 or less
    // means not given (neither is a usable limit then).
    std::int64_t nodes = 0;
    std::int64_t mate = 0;
    // Analysis: an answer before "stop" would end it, so a search that finishes on its own waits
    // for the command.
    bool infinite = false;
    // "go ponder": no limit applies until "ponderhit" turns the search into the one its line
    // asked for, with the limits counted from then; usable alone.
    bool ponder = false;
    // "go searchmoves": one entry a word, the move of the position it names (read as a "position"
    // command reads a move), or no_move. The root searches the legal ones among them, or every
    // move when there is none.
    std::vector<Move> searchmoves;

    // What the go command made of them.
    std::uint8_t depth_limit = 0; // the deepest iteration
    // No iteration from depth 4 on starts after one that took longer; no_time_limit: none.
    double time_limit = no_time_limit;
    // Seconds the whole search may take at most, so that it never answers later than the GUI
    // allows; below 0: none.
    double hard_limit = no_time_limit;
    u64 positions = 0; // positions the search may step into; 0: no limit
    // How many root lines each iteration reports, best first.
    int multipv = 1;
    // Below full strength: the level, on the scale of UCI_Elo; 0 plays the best move found.
    int weaker_elo = 0;
    // Seconds a weaker level lets pass before it answers, as a person would; no_time_limit: none.
    double thinking_time = no_time_limit;
};

// One thread's running search: its stop, its poll, the limits armed for the poll, and everything
// it counts. begin_search (search/search_thread.h) sets it up, the one reset where a search
// begins on any thread.
struct Search_control {
    std::uint16_t poll_count;
    std::uint8_t stop_search;
    std::uint8_t null_move_allowed;
    double time_max;
    Move_list root_list;
    // The GUI's limits as the poll checks them, armed from `search_limits`: the search stops once
    // `positions_visited` passes `positions_limit`, or once the clock reaches `deadline_ms` (a
    // clock_ms() reading, over the whole search rather than per iteration). Zero means no limit
    // for both, so a search set up by hand has none.
    u64 positions_limit;
    std::int64_t deadline_ms;
    // The GUI has asked for the answer ("stop", or its input ended), as against a limit of the
    // search's own (nodes, time, a weaker level's cut) having ended it: only the first ends the
    // wait of analysis.
    std::uint8_t stop_heard;
    // A "go ponder" search before its "ponderhit": no limit is armed.
    std::uint8_t pondering;
    // The deepest iteration finished so far.
    std::uint8_t completed_depth;
    // 0 on the main thread; k on the k-th helper of a search with several threads, which writes
    // nothing, reads no input and stops when the main thread stops it.
    int thread_index;

    // The counts, as the reports give them: the full-width and root moves of the running
    // iteration, and the nodes of the iterations before it.
    u64 nodes;
    u64 nodes_root;
    u64 nodes_before;
    // Every position the search steps into (root, full-width and quiescence moves that are not
    // taken back at once as illegal), for the node limit and the bench.
    u64 positions_visited;
    // The table answers ("tbhits"); the main thread's count starts with the root's ranking.
    u64 tbhits;
    // What the helpers had counted when the main thread's iteration began: the reports count
    // every thread's nodes of the same stretch of time.
    u64 helper_nodes_at_start;

    bool is_main_thread() const { return thread_index == 0; }
    u64 iteration_nodes() const { return nodes_root + nodes; }
    u64 total_nodes() const { return nodes_before + iteration_nodes(); }
    // Each iteration reports its own nodes; a helper publishes all of its search's.
    void begin_iteration()
    {
        nodes_before = total_nodes();
        nodes_root = 0;
        nodes = 0;
    }
};

extern std::int64_t time_start;

// The bench's running total, never read by the search itself: the node count as the "info"
// lines report it, summed over iterations and searches.
extern u64 nodes_searched;

// Elapsed real time in milliseconds since the program started.
std::int64_t clock_ms();
