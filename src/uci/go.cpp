#include "uci/go.h"

#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "hash/hash.h"
#include "search/Iterative_Deepening.h"
#include "uci/position.h"

Go_limits go_limits;

namespace {

constexpr double no_time = -1;
constexpr std::uint8_t no_depth = 255;

constexpr Go_limits missing_limits { no_time, no_time, 0, 0, no_depth, no_time, 255, 0 };

enum class Extent { to_end, to_blank };

// The number after `keyword` and the one blank that follows it, read like atoi but without its
// undefined overflow: strtol clamps, then the result is cut to int as glibc's atoi does. A
// keyword at the end of the line reads as 0, like a number that does not parse.
bool read_number(const std::string& line, const char* keyword, Extent extent, int& value)
{
    const std::size_t found = line.find(keyword);
    if (found == std::string::npos) return false;
    const std::size_t start = found + std::char_traits<char>::length(keyword) + 1;
    value = 0;
    if (start >= line.size()) return true;
    std::size_t end = line.size();
    if (extent == Extent::to_blank) {
        const std::size_t blank = line.find(' ', start);
        if (blank != std::string::npos) end = blank;
    }
    const std::string text = line.substr(start, end - start);
    value = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    return true;
}

void read_seconds(const std::string& line, const char* keyword, Extent extent, double& seconds)
{
    int milliseconds = 0;
    if (read_number(line, keyword, extent, milliseconds)) seconds = milliseconds / 1000.0;
}

} // namespace

void parse_go(const std::string& line)
{
    if (line.find("infinite") != std::string::npos) go_limits.infinite = 1;
    int value = 0;
    if (read_number(line, "depth", Extent::to_end, value))
        go_limits.depth = static_cast<std::uint8_t>(value);
    read_seconds(line, "movetime", Extent::to_end, go_limits.movetime);
    if (read_number(line, "movestogo", Extent::to_end, value))
        go_limits.movestogo = static_cast<std::uint8_t>(value);
    read_seconds(line, "wtime", Extent::to_blank, go_limits.wtime);
    read_seconds(line, "btime", Extent::to_blank, go_limits.btime);
    read_seconds(line, "winc", Extent::to_blank, go_limits.winc);
    read_seconds(line, "binc", Extent::to_blank, go_limits.binc);
}

void check_go()
{
    if (go_limits.wtime != no_time || go_limits.btime != no_time || go_limits.depth != no_depth
        || go_limits.movetime != no_time || go_limits.infinite != 0)
        return;
    std::fputs("Quill: illegal go command. I am terminated.\n", stdout);
    hash_table.delete_hash();
    std::exit(1);
}

Allotment allot_time()
{
    Allotment allotment { 0, no_time };
    if (go_limits.depth != no_depth) {
        allotment.depth_limit = go_limits.depth;
    } else if (go_limits.infinite == 1) {
        allotment.depth_limit = 50;
    } else if (go_limits.movetime != no_time) {
        allotment.time_limit = go_limits.movetime;
        allotment.depth_limit = 50;
    } else if (go_limits.wtime != no_time || go_limits.btime != no_time) {
        int moves_left = 60 - history_count / 2;
        if (moves_left < 20) moves_left = 20;
        allotment.time_limit = bitboard.colour_move == white
            ? go_limits.wtime / moves_left + 0.2 * go_limits.winc
            : go_limits.btime / moves_left + 0.2 * go_limits.binc;
        allotment.depth_limit = 50;
    }
    if (allotment.time_limit != no_time) allotment.time_limit /= 3;
    return allotment;
}

void go_command(const std::string& line)
{
    go_limits = missing_limits;
    parse_go(line);
    check_go();
    const Allotment allotment = allot_time();
    if (hash_table.hash_age > 250) hash_table.hash_age = 0;
    ++hash_table.hash_age;
    iterative_deepening(allotment.depth_limit, allotment.time_limit);
}
