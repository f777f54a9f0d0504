#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/control.h"
#include "search/search_thread.h"

// When a search stops, in one place: the GUI's word (the input module reads a line when the main
// thread asks and says what it heard), the clock, the node limit that every thread draws from,
// and the helpers' stop. Limits are armed from search_limits; the poll checks them.

// Full-width and quiescence nodes between two looks at the input and the clock.
inline constexpr std::uint16_t polls_skipped = 50000;

// The one place the limits become what the poll checks, counted from `start_ms` (a clock_ms()
// reading): the cut of an iteration that runs too long, the whole search's deadline and its node
// limit. At the start of a search, and at "ponderhit" for one that pondered until then.
void arm_limits(Search_thread& thread, std::int64_t start_ms);

// "ponderhit": the search becomes the normal one, its clock started now; a search already as
// deep as its go line asked stops at once.
void end_pondering(Search_thread& thread);

// With helpers about to search (or searching, at "ponderhit"), "go nodes" limits the positions
// of all threads: the limit as just armed becomes the budget they all draw from, and the main
// thread's own limit its first portion, taken before any helper runs, so that the thread whose
// line is played holds its share whatever the helpers' speed. Without a node limit the budget
// is closed.
void share_positions_limit(Search_thread& thread);

// "go nodes" with helpers: one budget of positions for every thread, which each draws from in
// portions, so that the total holds however unequal the threads' speeds (a main thread slowed
// by its input or its reports must not leave the helpers to run on past the limit). Opened (0:
// no limit, closed) by the main thread before it wakes the helpers, so that each takes its first
// portion before its first node, or at "ponderhit", when each takes it as it next hears from the
// main thread.
void open_positions_budget(u64 positions);
bool positions_budget_open();
// A portion of what is left; 0 once the budget is spent.
u64 portion_of_budget();

// A thread's first portion (its limit 0, or its count) or, at the end of one, the next; a stop
// once the budget is spent.
void take_positions_portion(Search_thread& thread);

// The node limit passed by this thread: the search stops, unless several threads search and
// their budget has more to give.
void reach_positions_limit(Search_thread& thread);

// A helper hears the main thread every few hundred nodes from its very first, and joins an open
// node budget before it: one whose first stretch went unheard ran far past a small "go nodes",
// and kept the main thread waiting on it after its "bestmove".
void start_helper_polls(Search_thread& thread);

// The slow part of the poll: the main thread asks the input what the GUI said and looks at the
// clock; a helper hears whether the main thread stopped it and publishes its counts.
void look_at_input_and_clock(Search_thread& thread);

// Called on every entry of a white full-width node and of every quiescence node; checks the node
// limit on every call, the input and the clock on one call in 50001. Inline, since nearly every
// call ends at the count.
inline void poll_input(Search_thread& thread)
{
    Search_control& control = thread.search_control;
    // Checked on every call, so a node-limited search ends at the same node on every run.
    if (control.positions_limit != 0 && control.positions_visited > control.positions_limit)
        reach_positions_limit(thread);
    if (control.poll_count <= polls_skipped) {
        ++control.poll_count;
        return;
    }
    look_at_input_and_clock(thread);
}

// For analysis that finished before "stop", and a ponder search that finished before
// "ponderhit": reads lines, blocking, until "stop", the end of input, or (for the ponder search
// of a go line that was not "infinite") "ponderhit"; "isready" and "quit" are answered as during
// the search.
void wait_for_stop(Search_thread& thread);

// A weaker level answers no sooner than a person might: its cut search ends in a moment, so
// with a clock or a move time it waits until its thinking time has passed since the search
// began, still hearing "stop", "isready" and "quit". Without one it answers at once.
void wait_out_thinking_time(Search_thread& thread);

// The nodes the helpers counted since the main thread's iteration began; 0 on a helper.
u64 helper_nodes_in_iteration(const Search_control& control);

// The table answers of the running (or last) search, the helpers' as they last published them.
u64 tbhits_of_search();
