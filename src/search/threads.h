#pragma once

#include <cstdint>
#include <vector>

#include "board/board.h"
#include "board/move.h"
#include "board/types.h"

// Lazy SMP: beside the thread that runs the engine, helper threads run the same iterative
// deepening on their own copies of the position and of all per-search state, and share only the
// transposition table, where what one finds orders and cuts the others' searches. A helper
// writes nothing, reads no input and keeps no clock: it searches until the main thread stops it.
// With one thread there are no helpers, and none of this runs.

// How many threads the search uses, the main one included; 1 to max_threads.
int thread_count();

// Starts or ends helpers until `count` threads (clamped to 1..max_threads) search; called when
// the option is set (never during a search: lines that arrive then wait for its end), so threads
// are started when the option changes, not per search.
void set_thread_count(int count);

// What a helper searches: the main thread's position, and the root moves the GUI allowed.
struct Helper_search {
    Board board;
    std::vector<Move> searchmoves;
};

// What a helper runs on each search it is woken for, as the `helper`-th helper.
using Helper_routine = void (*)(const Helper_search& search, int helper);

// Wakes every helper to run `routine` on `search` (false, doing nothing, without helpers) and
// returns at once.
bool start_helpers(const Helper_search& search, Helper_routine routine);

// The end of the helpers' search: told when the main thread's own search ends, waited for once
// its "bestmove" is written, so that the GUI's clock never pays for the helpers' way out; before
// the next command, which may change the position or the table.
void tell_helpers_to_stop();
void wait_for_helpers();

// Between start_helpers and wait_for_helpers.
bool helpers_searching();

// Stops and joins every helper: before the program ends.
void end_threads();

// What the helpers have counted in the running search, as they last published it: nodes as the
// reports count them, and positions as the node limit counts them.
u64 helper_nodes();
u64 helper_positions();
u64 helper_tbhits();

// The helper's side: told to stop? And its counts made visible to the main thread.
bool helpers_told_to_stop();
void publish_helper_counts(int helper, u64 nodes, u64 positions, u64 tbhits);
