#pragma once

#include <cstddef>

#include "search/control.h"

inline constexpr std::size_t max_line_length = 65533;

// Reads one line from standard input straight from the descriptor (no stream buffer, so
// nothing is ever read ahead of the poll). Drops the line feed and a carriage return before it.
// False at end of input with nothing read, or when the line is longer than max_line_length.
bool read_line(char* buffer);

// Non-blocking: is at least one byte (or end of input) waiting on standard input?
unsigned input_available();

void poll_input(Search_control& control);
