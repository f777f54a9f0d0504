#include "uci/reports.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/score.h"
#include "search/control.h"
#include "search/search_thread.h"
#include "search/stop_rule.h"
#include "search/tablebase_probe.h"
#include "tablebase/tablebases.h"
#include "uci/options.h"
#include "uci/position.h"

namespace {

// Kept across iterations, searches and games on purpose: a root line that repeats the last one's
// score and depth is shown only as an empty line.
std::int32_t last_score = 0;
std::uint8_t last_depth = 0;

// One report line (or block) assembled in place, so it reaches the interface in one write.
// The longest is a root line of 101 moves at up to seven characters each, plus its header.
class Report {
public:
    Report& text(const char* s)
    {
        const std::size_t n = std::strlen(s);
        if (n < capacity - length) {
            std::memcpy(buffer + length, s, n);
            length += n;
        }
        return *this;
    }
    Report& number(std::int64_t value)
    {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%" PRId64, value);
        return text(digits);
    }
    Report& unsigned_number(u64 value)
    {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%" PRIu64, value);
        return text(digits);
    }
    // The tables' answers, in every report while tables are loaded.
    Report& table_hits()
    {
        if (tablebases_loaded()) text(" tbhits ").unsigned_number(tbhits_of_search());
        return *this;
    }
    Report& move(Move m) { return text(uci_move_text(m).c_str()); }
    // The four square characters alone, without a promotion letter.
    Report& move_squares(Move m)
    {
        Move_text t = uci_move_text(m);
        t.chars[4] = '\0';
        return text(t.c_str());
    }
    void write() const { std::fwrite(buffer, 1, length, stdout); }

private:
    static constexpr std::size_t capacity = 2048;
    char buffer[capacity];
    std::size_t length = 0;
};

// The root line pads ordinary moves to five characters; en passant alone stays at four.
const char* root_line_suffix(Move move)
{
    const int kind = move_kind(move);
    return kind >= quiet && kind <= castle_king_side ? " " : "";
}

// `score` is from the side to move's point of view; true when a mate was reported. Mates are
// counted in full moves, as interfaces expect, from a line of `length` half-moves.
bool score_text(Report& report, std::int64_t score, std::uint8_t length)
{
    score = root_score_to_report(score);
    const std::int64_t moves = (length + 1) / 2;
    if (score > mate_threshold) {
        report.text(" score mate ").number(moves);
        return true;
    }
    if (score < -mate_threshold) {
        report.text(" score mate ").number(-moves);
        return true;
    }
    report.text(" score cp ").number(score);
    return false;
}

std::uint8_t shown_length(std::uint8_t length) { return length < ply_slots ? length : ply_slots; }

u64 nodes_per_second(u64 nodes, double elapsed)
{
    const double rate = static_cast<double>(nodes) / elapsed;
    if (!(rate >= 0)) return 0;
    if (rate >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<u64>(rate);
}

std::int64_t magnitude(std::int64_t value) { return value < 0 ? -value : value; }

} // namespace

namespace {

// `number` is the line's place among several ("multipv"), 0 for the plain search's one line.
bool write_iteration_line(u64 nodes, std::uint8_t depth, std::int32_t score, double elapsed,
    const PV_line& line, int number)
{
    Board& bitboard = board_thread().bitboard;
    const std::uint8_t length = line.pv_length;
    const std::int64_t own_score = score_for(bitboard.colour_move, score);
    Report report;
    report.text("info  nps ").unsigned_number(nodes_per_second(nodes, elapsed));
    report.text(" depth ").number(depth).text(" seldepth ").number(length);
    if (number > 0) report.text(" multipv ").number(number);
    const bool mate = score_text(report, own_score, length);
    report.text(" nodes ").unsigned_number(nodes).table_hits().text(" pv ");
    for (int i = 0; i < shown_length(length); ++i) {
        const Move move = line.pv_move[i];
        report.move(move).text(" ");
    }
    report.text("\n").write();
    return mate;
}

} // namespace

void print_info(
    u64 nodes, std::uint8_t depth, std::int32_t score, double elapsed, std::uint8_t& mate_found)
{
    Search_thread& thread = search_thread();
    mate_found
        = write_iteration_line(nodes, depth, score, elapsed, thread.PV_best_point, 0) ? 1 : 0;
}

void print_lines_info(u64 nodes, std::uint8_t depth, double elapsed, std::uint8_t& mate_found)
{
    Search_thread& thread = search_thread();
    const PV_line& first = thread.PV_best_point;
    mate_found = write_iteration_line(nodes, depth, first.score_move, elapsed, first, 1) ? 1 : 0;
    for (int i = 1; i < thread.root_line_count; ++i) {
        const PV_line& line = thread.root_lines[i];
        write_iteration_line(nodes, depth, line.score_move, elapsed, line, i + 1);
    }
}

void print_bestmove()
{
    Search_thread& thread = search_thread();
    const Move move = thread.PV_best_point.pv_move[0];
    Report report;
    report.text("bestmove ");
    if (move == no_move)
        report.text("0000");
    else
        report.move(move);
    if (engine_options.ponder && thread.PV_best_point.pv_length >= 2)
        report.text(" ponder ").move(thread.PV_best_point.pv_move[1]);
    report.text("\n").write();
}

void print_currmove(std::uint8_t number, std::uint8_t index, std::uint8_t depth)
{
    Search_thread& thread = search_thread();
    Report report;
    report.text("info currmove ").move_squares(thread.search_control.root_list.move[index]);
    report.text(" currmovenumber ").number(number).text(" depth ").number(depth).text("\n");
    report.write();
    std::fflush(stdout);
}

void print_root_line(
    std::int32_t score, std::uint8_t depth, const PV_line& line, std::uint8_t colour, u64 nodes)
{
    Report report;
    if (score == last_score) {
        report.text("\n");
        if (depth == last_depth) {
            report.write();
            std::fflush(stdout);
            return;
        }
    }
    last_score = score;
    last_depth = depth;
    const std::uint8_t length = line.pv_length;
    report.text("info  depth ").number(depth).text(" seldepth ").number(length);
    score_text(report, score_for(colour, score), length);
    report.text(" nodes ").unsigned_number(nodes).table_hits();
    if (magnitude(score) != magnitude(line.score_move)) {
        report.text("\nERROR LINE \n value = ").number(score);
        report.text("\n PV_best_point.score_move = ").number(line.score_move);
        report.text("\n**********************\n  \n");
    } else {
        report.text(" pv ");
        for (int i = 0; i < shown_length(length); ++i) {
            const Move move = line.pv_move[i];
            report.move(move).text(root_line_suffix(move)).text(" ");
        }
    }
    report.text("\n").write();
    std::fflush(stdout);
}
