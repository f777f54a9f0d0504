#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Go_limits {
    double wtime;
    double btime;
    double winc;
    double binc;
    std::uint8_t depth;
    double movetime;
    std::uint8_t movestogo;
    std::uint8_t infinite;
    // "nodes" and "mate", which tournament managers and analysis front ends send: 0 or less
    // means not given (neither is a usable limit then).
    std::int64_t nodes = 0;
    std::int64_t mate = 0;
    // "go ponder": a search that answers only after "ponderhit" or "stop", so usable alone.
    std::uint8_t ponder = 0;
};

extern Go_limits go_limits;

struct Allotment {
    std::uint8_t depth_limit;
    double time_limit;
    // Seconds the whole search may take at most, so that it never answers later than the GUI
    // allows; below 0: no such limit.
    double hard_limit;
};

// What is kept back from the time a GUI gives, for the process and the pipes.
double safety_margin(double seconds);

void go_command(const std::string& line);
void parse_go(const std::string& line);
bool has_word(const std::string& line, const char* wanted);
// The words after "searchmoves" up to the next keyword of the line or its end.
std::vector<std::string> parse_searchmoves(const std::string& line);
// Ends the program when the line set no usable limit.
void check_go();
Allotment allot_time();
