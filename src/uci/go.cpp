#include "uci/go.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "board/board.h"
#include "hash/hash.h"
#include "movegen/generate.h"
#include "search/Iterative_Deepening.h"
#include "search/end_program.h"
#include "search/strength.h"
#include "uci/number.h"
#include "uci/options.h"
#include "uci/own_book.h"
#include "uci/position.h"

namespace {

// A limit the line did not give; an allotment left at it reaches the driver as no time limit.
constexpr double no_time = no_time_limit;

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

// One entry a word: the move of the position it names, or no_move.
std::vector<Move> moves_named(const std::vector<std::string>& words)
{
    std::vector<Move> moves;
    if (words.empty()) return moves;
    Move_list list;
    generate_all_moves(list);
    for (const std::string& word : words) {
        const int found = find_move(list, word);
        moves.push_back(found == no_move_found ? no_move : list.move[found]);
    }
    return moves;
}

// A share of the mover's clock, which Slow Mover scales, as the time limit before the divisor;
// the hard limit, a share of the clock alone, since the increment arrives only after the move.
void allot_from_clock(Search_limits& limits, double overhead)
{
    const Board& bitboard = board_thread().bitboard;
    int moves_left = 60 - history_count / 2;
    if (moves_left < 20) moves_left = 20;
    const bool white_to_move = bitboard.colour_move == white;
    const double clock = white_to_move ? limits.wtime : limits.btime;
    const double increment = white_to_move ? limits.winc : limits.binc;
    const double usable = clock == no_time ? clock : clock - overhead;
    const double slow_mover = engine_options.slow_mover_percent / 100.0;
    limits.time_limit = (usable / moves_left + 0.2 * increment) * slow_mover;
    if (clock != no_time) limits.hard_limit = within_budget(clock * clock_share - overhead);
}

// The level's own cut comes on top of any node limit the GUI gave.
void weaken(Search_limits& limits, int elo)
{
    const Level level = level_for_elo(elo);
    limits.weaker_elo = elo;
    limits.multipv = std::max(limits.multipv, lines_to_choose_from);
    if (limits.positions == 0 || limits.positions > level.positions)
        limits.positions = level.positions;
    limits.depth_limit = std::min(limits.depth_limit, level.depth);
    // The time a full search is allotted, within half the hard limit.
    if (limits.time_limit > 0 && limits.hard_limit > 0)
        limits.thinking_time
            = std::min(limits.time_limit * soft_limit_divisor, limits.hard_limit / 2);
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

Search_limits parse_go(const std::string& line)
{
    Search_limits limits;
    limits.infinite = line.find("infinite") != std::string::npos;
    int value = 0;
    if (read_number(line, "depth", Extent::to_end, value))
        limits.depth = static_cast<std::uint8_t>(value);
    read_seconds(line, "movetime", Extent::to_end, limits.movetime);
    if (read_number(line, "movestogo", Extent::to_end, value))
        limits.movestogo = static_cast<std::uint8_t>(value);
    read_seconds(line, "wtime", Extent::to_blank, limits.wtime);
    read_seconds(line, "btime", Extent::to_blank, limits.btime);
    read_seconds(line, "winc", Extent::to_blank, limits.winc);
    read_seconds(line, "binc", Extent::to_blank, limits.binc);
    read_number(line, "nodes", Extent::to_blank, limits.nodes);
    read_number(line, "mate", Extent::to_blank, limits.mate);
    limits.ponder = has_word(line, "ponder");
    limits.searchmoves = moves_named(parse_searchmoves(line));
    return limits;
}

void check_go(const Search_limits& limits)
{
    if (limits.wtime != no_time || limits.btime != no_time || limits.depth != not_given
        || limits.movetime != no_time || limits.infinite || limits.nodes > 0 || limits.mate > 0
        || limits.ponder)
        return;
    std::fputs("Quill: illegal go command. I am terminated.\n", stdout);
    end_program(1);
}

double safety_margin(double seconds) { return std::min(max_margin, seconds / 10); }

void allot_time(Search_limits& limits)
{
    // What a GUI loses in passing the move on (Move Overhead) is not ours to spend.
    const double overhead = engine_options.move_overhead_ms / 1000.0;
    limits.depth_limit = 0;
    limits.time_limit = no_time;
    limits.hard_limit = no_time;
    if (limits.depth != not_given) {
        limits.depth_limit = limits.depth;
    } else if (limits.infinite) {
        limits.depth_limit = max_search_depth;
    } else if (limits.movetime != no_time) {
        const double movetime = limits.movetime - overhead;
        limits.time_limit = movetime;
        limits.hard_limit = within_budget(movetime);
        limits.depth_limit = max_search_depth;
    } else if (limits.wtime != no_time || limits.btime != no_time) {
        allot_from_clock(limits, overhead);
        limits.depth_limit = max_search_depth;
    }
    if (limits.time_limit != no_time) limits.time_limit /= soft_limit_divisor;
    if (limits.depth_limit == 0 && (limits.nodes > 0 || limits.mate > 0 || limits.ponder))
        limits.depth_limit = max_search_depth;
    if (limits.depth == not_given && limits.mate > 0) {
        // A mate in n moves lies within 2n - 1 plies.
        const std::int64_t plies
            = limits.mate < max_search_depth ? 2 * limits.mate - 1 : max_search_depth;
        limits.depth_limit
            = static_cast<std::uint8_t>(std::min<std::int64_t>(limits.depth_limit, plies));
    }
    limits.positions = limits.nodes > 0 ? static_cast<u64>(limits.nodes) : 0;
}

void go_command(const std::string& line)
{
    Search_limits limits = parse_go(line);
    check_go(limits);
    allot_time(limits);
    // Analysis, pondering and a chosen set of moves are the user's search, not the book's.
    const bool book_allowed = !limits.infinite && !limits.ponder && limits.searchmoves.empty();
    // A Polyglot book holds standard chess: in a Chess960 game it has nothing to say.
    const bool book_wanted = engine_options.own_book && !engine_options.chess960;
    if (book_allowed && answer_from_book(book_wanted, engine_options.book_file)) return;
    if (hash_table.hash_age > 250) hash_table.hash_age = 0;
    ++hash_table.hash_age;
    limits.multipv = engine_options.multipv;
    if (engine_options.limit_strength) weaken(limits, engine_options.elo);
    iterative_deepening(limits);
}
