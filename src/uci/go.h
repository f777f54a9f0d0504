#pragma once

#include <cstdint>
#include <string>

struct Go_limits {
    double wtime;
    double btime;
    double winc;
    double binc;
    std::uint8_t depth;
    double movetime;
    std::uint8_t movestogo;
    std::uint8_t infinite;
};

extern Go_limits go_limits;

struct Allotment {
    std::uint8_t depth_limit;
    double time_limit;
};

void go_command(const std::string& line);
void parse_go(const std::string& line);
// Ends the program when the line set no usable limit.
void check_go();
Allotment allot_time();
