#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "search/control.h"
#include "uci/standard_input.h"

inline constexpr std::size_t max_line_length = 65533;
// Every buffer handed to the line reader holds at least this many bytes.
inline constexpr std::size_t line_buffer_size = max_line_length + 1;

enum class Line_read { line, end_of_input, too_long };

// The one line reader, used by the command loop and the poll alike. It reads the descriptor one
// byte at a time, so nothing is ever taken ahead of the poll. The line feed is dropped, and so
// is a carriage return right before it or before the end of input. On too_long the buffer holds
// the first max_line_length bytes and the rest of the line is still unread.
Line_read read_input_line(char* buffer);

// read_input_line for the command loop: false at end of input with nothing read, and for a line
// longer than max_line_length.
bool read_line(char* buffer);

// "readyok " and the empty line: the answer to "isready", between searches and during one.
void answer_isready();

// Set when a search met the end of input: the command loop ends there rather than read again
// (a terminal would not signal the end a second time).
extern bool input_ended;

// The oldest line that arrived during a search and waits to be carried out after it, if any.
bool take_pending_line(std::string& line);

inline constexpr std::uint16_t polls_skipped = 50000;

// The node limit passed by this thread: the search stops, unless several threads search and
// their budget has more to give.
void reach_positions_limit(Search_control& control);

// A helper hears the main thread every few hundred nodes from its very first, and joins an open
// node budget before it: one whose first stretch went unheard ran far past a small "go nodes",
// and kept the main thread waiting on it after its "bestmove".
void start_helper_polls(Search_control& control);

// The slow part of the poll: reads a waiting line, checks the clock, starts the count again.
void look_at_input_and_clock(Search_control& control);

// Called on every entry of a white full-width node and of every quiescence node; checks the node
// limit on every call, the input and the clock on one call in 50001. Inline, since nearly every
// call ends at the count.
inline void poll_input(Search_control& control)
{
    // Checked on every call, so a node-limited search ends at the same node on every run.
    if (control.positions_limit != 0 && positions_visited > control.positions_limit)
        reach_positions_limit(control);
    if (control.poll_count <= polls_skipped) {
        ++control.poll_count;
        return;
    }
    look_at_input_and_clock(control);
}

// For analysis that finished before "stop", and a ponder search that finished before
// "ponderhit": reads lines, blocking, until "stop", the end of input, or (for the ponder search
// of a go line that was not "infinite") "ponderhit"; "isready" and "quit" are answered as during
// the search.
void wait_for_stop(Search_control& control);
