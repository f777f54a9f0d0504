#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// What a line read during a search asks of it. "stop" and the end of input (the GUI has gone)
// are a stop; "ponderhit" counts only while the search ponders; every other line but "isready"
// and "quit" is kept for after the search (take_pending_line), and an overlong one is dropped.
enum class Heard { nothing, stop, ponderhit, quit, isready };

// Reads one line, blocking until it is there, and says what it asks.
Heard hear_line(bool pondering);

// The line hear_line read last.
extern char input_line[line_buffer_size];
