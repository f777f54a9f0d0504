#pragma once

#include <string>
#include <vector>

#include "search/control.h"

// What is kept back from the time a GUI gives, for the process and the pipes.
double safety_margin(double seconds);

void go_command(const std::string& line);
// The limits the line gives, each keyword read once, the searchmoves found among the moves of
// the position on the board; the rest of the record as for a line that gives nothing else.
Search_limits parse_go(const std::string& line);
bool has_word(const std::string& line, const char* wanted);
// The words after "searchmoves" up to the next keyword of the line or its end.
std::vector<std::string> parse_searchmoves(const std::string& line);
// Ends the program when the line set no usable limit.
void check_go(const Search_limits& limits);
// What the limits come to in the position on the board, with the options: the depth limit, the
// soft and hard time limits and the node limit.
void allot_time(Search_limits& limits);
