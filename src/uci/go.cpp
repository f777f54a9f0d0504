#include "uci/go.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "board/board.h"
#include "hash/hash.h"
#include "search/Iterative_Deepening.h"
#include "search/strength.h"
#include "search/threads.h"
#include "uci/number.h"
#include "uci/options.h"
#include "uci/own_book.h"
#include "uci/position.h"

Go_limits go_limits;

namespace {

// A limit the line did not give; an allotment left at it reaches the driver as no time limit.
constexpr double no_time = no_time_limit;
constexpr std::uint8_t no_depth = 255;

constexpr Go_limits missing_limits { no_time, no_time, 0, 0, no_depth, no_time, 255, 0, 0, 0 };

// Of the time left on the clock, one move may use at most this share, less the safety margin.
constexpr double clock_share = 0.5;
// The soft limit is this fraction of the allotment: an iteration that ran longer than it is
// taken as a sign that the next one would not finish within the allotment.
constexpr double soft_limit_divisor = 3;
constexpr double max_margin = 0.05;

// A budget less its safety margin; nothing at all for a budget that is already spent.
double within_budget(double seconds)
{
    if (seconds <= 0) return 0;
    return seconds - safety_margin(seconds);
}

enum class Extent { to_end, to_blank };

// The number after `keyword` and the one blank that follows it, read like atoi but without its
// undefined overflow: the reading clamps, then an int result is cut to int as glibc's atoi cuts
// its long. A keyword at the end of the line reads as 0, like a number that does not parse.
template <typename Number>
bool read_number(const std::string& line, const char* keyword, Extent extent, Number& value)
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
    value = static_cast<Number>(read_integer(text.c_str()));
    return true;
}

void read_seconds(const std::string& line, const char* keyword, Extent extent, double& seconds)
{
    int milliseconds = 0;
    if (read_number(line, keyword, extent, milliseconds)) seconds = milliseconds / 1000.0;
}

bool is_go_keyword(const std::string& word)
{
    static constexpr const char* keywords[] = { "searchmoves", "ponder", "wtime", "btime", "winc",
        "binc", "movestogo", "depth", "nodes", "mate", "movetime", "infinite" };
    for (const char* keyword : keywords)
        if (word == keyword) return true;
    return false;
}

// The level's own cut comes on top of any node limit the GUI gave.
void weaken(Search_limits& limits, int elo)
{
    limits.weaker_elo = elo;
    limits.multipv = std::max(limits.multipv, lines_to_choose_from);
    const u64 positions = positions_for_elo(elo);
    if (limits.positions == 0 || limits.positions > positions) limits.positions = positions;
}

} // namespace

bool has_word(const std::string& line, const char* wanted)
{
    std::istringstream words(line);
    for (std::string word; words >> word;)
        if (word == wanted) return true;
    return false;
}

std::vector<std::string> parse_searchmoves(const std::string& line)
{
    std::istringstream words(line);
    std::string word;
    while (words >> word && word != "searchmoves") { }
    std::vector<std::string> moves;
    while (words >> word && !is_go_keyword(word)) moves.push_back(word);
    return moves;
}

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
    read_number(line, "nodes", Extent::to_blank, go_limits.nodes);
    read_number(line, "mate", Extent::to_blank, go_limits.mate);
    go_limits.ponder = has_word(line, "ponder") ? 1 : 0;
}

void check_go()
{
    if (go_limits.wtime != no_time || go_limits.btime != no_time || go_limits.depth != no_depth
        || go_limits.movetime != no_time || go_limits.infinite != 0 || go_limits.nodes > 0
        || go_limits.mate > 0 || go_limits.ponder != 0)
        return;
    std::fputs("Quill: illegal go command. I am terminated.\n", stdout);
    end_threads();
    hash_table.delete_hash();
    std::exit(1);
}

double safety_margin(double seconds) { return std::min(max_margin, seconds / 10); }

Allotment allot_time()
{
    // What a GUI loses in passing the move on (Move Overhead) is not ours to spend.
    const double overhead = engine_options.move_overhead_ms / 1000.0;
    const double slow_mover = engine_options.slow_mover_percent / 100.0;
    Allotment allotment { 0, no_time, no_time };
    if (go_limits.depth != no_depth) {
        allotment.depth_limit = go_limits.depth;
    } else if (go_limits.infinite == 1) {
        allotment.depth_limit = max_search_depth;
    } else if (go_limits.movetime != no_time) {
        const double movetime = go_limits.movetime - overhead;
        allotment.time_limit = movetime;
        allotment.hard_limit = within_budget(movetime);
        allotment.depth_limit = max_search_depth;
    } else if (go_limits.wtime != no_time || go_limits.btime != no_time) {
        int moves_left = 60 - history_count / 2;
        if (moves_left < 20) moves_left = 20;
        const bool white_to_move = bitboard.colour_move == white;
        const double clock = white_to_move ? go_limits.wtime : go_limits.btime;
        const double increment = white_to_move ? go_limits.winc : go_limits.binc;
        const double usable = clock == no_time ? clock : clock - overhead;
        allotment.time_limit = (usable / moves_left + 0.2 * increment) * slow_mover;
        // The increment arrives only after the move: the cap counts the clock alone.
        if (clock != no_time) allotment.hard_limit = within_budget(clock * clock_share - overhead);
        allotment.depth_limit = max_search_depth;
    }
    if (allotment.time_limit != no_time) allotment.time_limit /= soft_limit_divisor;
    if (allotment.depth_limit == 0
        && (go_limits.nodes > 0 || go_limits.mate > 0 || go_limits.ponder != 0))
        allotment.depth_limit = max_search_depth;
    if (go_limits.depth == no_depth && go_limits.mate > 0) {
        // A mate in n moves lies within 2n - 1 plies.
        const std::int64_t plies
            = go_limits.mate < max_search_depth ? 2 * go_limits.mate - 1 : max_search_depth;
        allotment.depth_limit
            = static_cast<std::uint8_t>(std::min<std::int64_t>(allotment.depth_limit, plies));
    }
    return allotment;
}

void go_command(const std::string& line)
{
    go_limits = missing_limits;
    parse_go(line);
    check_go();
    const Allotment allotment = allot_time();
    // Analysis, pondering and a chosen set of moves are the user's search, not the book's.
    const bool book_allowed
        = go_limits.infinite == 0 && go_limits.ponder == 0 && parse_searchmoves(line).empty();
    if (book_allowed && answer_from_book()) return;
    if (hash_table.hash_age > 250) hash_table.hash_age = 0;
    ++hash_table.hash_age;
    Search_limits limits;
    limits.hard_limit = allotment.hard_limit;
    limits.positions = go_limits.nodes > 0 ? static_cast<u64>(go_limits.nodes) : 0;
    limits.wait_for_stop = go_limits.infinite == 1;
    limits.searchmoves = parse_searchmoves(line);
    limits.ponder = go_limits.ponder != 0;
    limits.multipv = engine_options.multipv;
    if (engine_options.limit_strength) weaken(limits, engine_options.elo);
    set_thread_count(engine_options.threads);
    iterative_deepening(allotment.depth_limit, allotment.time_limit, limits);
}
