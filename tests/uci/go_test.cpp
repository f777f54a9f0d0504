#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board.h"
#include "support/position.h"
#include "uci/go.h"
#include "uci/options.h"
#include "uci/position.h"

namespace {

// The limits as the go command works them out for the position on the board and the options.
Search_limits allotted(const std::string& line)
{
    Search_limits limits = parse_go(line);
    allot_time(limits);
    return limits;
}

struct Allotment_case {
    const char* line;
    std::uint16_t moves_played;
    Colour to_move;
    int depth_limit;
    double time_limit;
};

// time_limit -1 means no time limit.
const Allotment_case allotment_cases[] = {
    { "go depth 1", 0, white, 1, -1 },
    { "go depth 0", 0, white, 0, -1 },
    { "go depth 300", 0, white, 44, -1 },
    { "go depth 5 wtime 1000 btime 1000", 0, white, 5, -1 },
    { "go infinite movetime 1000", 0, white, 50, -1 },
    { "go movetime 3000", 0, white, 50, 1.0 },
    { "go wtime 60000 btime 60000", 100, white, 50, 1.0 },
    { "go wtime 300000 btime 300000 winc 0 binc 0", 0, white, 50, 5.0 / 3 },
    { "go wtime 1000 btime 90000 winc 9000 binc 3000", 0, black, 50, (1.5 + 0.6) / 3 },
    { "go btime 90000 wtime 30000", 40, black, 50, 90.0 / 40 / 3 },
    { "go ponder wtime 6000 btime 6000", 0, white, 50, 6.0 / 60 / 3 },
    { "go depth", 0, white, 0, -1 },
    { "go movetime x", 0, white, 50, 0 },
    { "go movetime", 0, white, 50, 0 },
    // Only the other side's clock: a negative allotment, which the search treats as no limit.
    { "go btime 6000", 0, white, 50, (-1.0 / 60) / 3 },
};

TEST(GoAllotment, DepthAndTimeLimitsFollowTheFirstRuleThatApplies)
{
    Board& bitboard = board_thread().bitboard;
    for (const Allotment_case& c : allotment_cases) {
        SCOPED_TRACE(c.line);
        history_count = c.moves_played;
        bitboard.colour_move = c.to_move;
        const Search_limits allotment = allotted(c.line);
        EXPECT_EQ(allotment.depth_limit, c.depth_limit);
        EXPECT_NEAR(allotment.time_limit, c.time_limit, 1e-9);
    }
    history_count = 0;
}

// A GUI that gives a fixed time or a clock must get its answer in time: the whole search is cut
// at the hard limit, which never exceeds the move time, nor half the time left on the mover's
// clock (the increment arrives only after the move), each less a margin for the pipes.
TEST(GoAllotment, HardLimitStaysWithinWhatTheGuiGave)
{
    Board& bitboard = board_thread().bitboard;
    struct Case {
        const char* line;
        Colour to_move;
        double hard_limit; // below 0: none
    };
    const Case cases[] = {
        { "go movetime 500", white, 0.45 },
        { "go movetime 100", white, 0.09 },
        { "go movetime 0", white, 0 },
        { "go movetime -20", white, 0 },
        { "go wtime 1000 btime 1000 winc 2000 binc 2000", white, 0.45 },
        { "go wtime 300000 btime 300000", white, 149.95 },
        { "go wtime 90000 btime 200 winc 1000 binc 9000", black, 0.09 },
        { "go wtime 0 btime 5000 winc 1000", white, 0 },
        { "go wtime -500 btime 5000", white, 0 },
        // No clock of the mover's own to take a share of; depth and analysis are never cut.
        { "go btime 6000", white, -1 },
        { "go depth 20 movetime 100", white, -1 },
        { "go infinite wtime 1000", white, -1 },
        { "go nodes 5000", white, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        bitboard.colour_move = c.to_move;
        const Search_limits allotment = allotted(c.line);
        EXPECT_NEAR(allotment.hard_limit, c.hard_limit, 1e-9);
        const double movetime = allotment.movetime;
        const double clock = c.to_move == white ? allotment.wtime : allotment.btime;
        if (movetime >= 0) {
            EXPECT_LE(allotment.hard_limit, movetime);
        } else if (clock >= 0) {
            EXPECT_LE(allotment.hard_limit, clock / 2);
        }
    }
}

// The options that shape the time a move takes, set for one test and put back after it, so
// that no other test sees them.
class Time_options {
public:
    Time_options(int overhead_ms, int slow_mover_percent)
        : saved_(engine_options)
    {
        engine_options.move_overhead_ms = overhead_ms;
        engine_options.slow_mover_percent = slow_mover_percent;
    }
    ~Time_options() { engine_options = saved_; }
    Time_options(const Time_options&) = delete;
    Time_options& operator=(const Time_options&) = delete;

private:
    Engine_options saved_;
};

// Move Overhead comes off the move time and the mover's clock before anything else: the hard
// limit never passes what is left, and at 0 every figure is the one above.
TEST(GoAllotment, MoveOverheadComesOffTheHardLimit)
{
    Board& bitboard = board_thread().bitboard;
    struct Case {
        const char* line;
        Colour to_move;
        double hard_limit[3]; // at overheads 0, 100 and 1000 ms; below 0: none
    };
    const int overheads_ms[3] = { 0, 100, 1000 };
    const Case cases[] = {
        { "go movetime 500", white, { 0.45, 0.36, 0 } },
        { "go movetime 100", white, { 0.09, 0, 0 } },
        { "go movetime 5000", white, { 4.95, 4.85, 3.95 } },
        { "go movetime 0", white, { 0, 0, 0 } },
        { "go movetime -20", white, { 0, 0, 0 } },
        { "go wtime 1000 btime 1000 winc 2000 binc 2000", white, { 0.45, 0.36, 0 } },
        { "go wtime 300000 btime 300000", white, { 149.95, 149.85, 148.95 } },
        { "go wtime 90000 btime 200 winc 1000 binc 9000", black, { 0.09, 0, 0 } },
        { "go wtime 2400 btime 90000", white, { 1.15, 1.05, 0.18 } },
        { "go wtime 0 btime 5000 winc 1000", white, { 0, 0, 0 } },
        { "go wtime -500 btime 5000", white, { 0, 0, 0 } },
        { "go btime 6000", white, { -1, -1, -1 } },
        { "go depth 20 movetime 100", white, { -1, -1, -1 } },
        { "go infinite wtime 1000", white, { -1, -1, -1 } },
        { "go nodes 5000", white, { -1, -1, -1 } },
    };
    history_count = 0;
    for (int column = 0; column < 3; ++column) {
        const Time_options options(overheads_ms[column], 100);
        const double overhead = overheads_ms[column] / 1000.0;
        for (const Case& c : cases) {
            SCOPED_TRACE(
                std::string(c.line) + ", overhead " + std::to_string(overheads_ms[column]));
            bitboard.colour_move = c.to_move;
            const Search_limits allotment = allotted(c.line);
            EXPECT_NEAR(allotment.hard_limit, c.hard_limit[column], 1e-9);
            const double movetime = allotment.movetime;
            const double clock = c.to_move == white ? allotment.wtime : allotment.btime;
            if (allotment.depth != 255 || allotment.infinite != 0) continue;
            if (movetime >= 0) {
                EXPECT_LE(allotment.hard_limit, std::max(0.0, movetime - overhead));
            } else if (clock >= 0) {
                EXPECT_LE(allotment.hard_limit, std::max(0.0, clock / 2 - overhead));
            }
        }
    }
}

// Slow Mover scales the soft allotment of a clock, and only that: a move time is the GUI's
// own figure, and the hard limit is what keeps the engine from losing on time.
TEST(GoAllotment, SlowMoverScalesOnlyTheClocksSoftAllotment)
{
    Board& bitboard = board_thread().bitboard;
    struct Case {
        const char* line;
        std::uint16_t moves_played;
        Colour to_move;
        double time_limit_at_100; // -1: none
        bool scaled;
        int depth_limit = 50;
    };
    const Case cases[] = {
        { "go wtime 60000 btime 60000", 100, white, 1.0, true },
        { "go wtime 300000 btime 300000 winc 0 binc 0", 0, white, 5.0 / 3, true },
        { "go wtime 1000 btime 90000 winc 9000 binc 3000", 0, black, (1.5 + 0.6) / 3, true },
        { "go btime 90000 wtime 30000", 40, black, 90.0 / 40 / 3, true },
        { "go movetime 3000", 0, white, 1.0, false },
        { "go depth 5 wtime 1000 btime 1000", 0, white, -1, false, 5 },
        { "go infinite", 0, white, -1, false },
    };
    for (const Case& c : cases) {
        history_count = c.moves_played;
        bitboard.colour_move = c.to_move;
        double hard_limit_at_100 = 0;
        for (const int percent : { 100, 50, 300 }) {
            SCOPED_TRACE(std::string(c.line) + ", Slow Mover " + std::to_string(percent));
            const Time_options options(0, percent);
            const Search_limits allotment = allotted(c.line);
            const double factor = c.scaled ? percent / 100.0 : 1.0;
            EXPECT_NEAR(allotment.time_limit, c.time_limit_at_100 * factor, 1e-9);
            if (percent == 100) hard_limit_at_100 = allotment.hard_limit;
            EXPECT_EQ(allotment.hard_limit, hard_limit_at_100);
            EXPECT_EQ(allotment.depth_limit, c.depth_limit);
        }
    }
    history_count = 0;
}

// "go nodes" and "go mate" are usable limits: a node count on top of whatever else applies,
// and a mate in n sought within 2n - 1 plies.
TEST(GoAllotment, NodesAndMateLimits)
{
    Board& bitboard = board_thread().bitboard;
    struct Case {
        const char* line;
        std::int64_t nodes;
        int depth_limit;
        double time_limit;
    };
    const Case cases[] = {
        { "go nodes 5000", 5000, 50, -1 },
        { "go nodes 12345678901234", 12345678901234, 50, -1 },
        { "go mate 2", 0, 3, -1 },
        { "go mate 1 nodes 100", 100, 1, -1 },
        { "go mate 40", 0, 50, -1 },
        { "go mate 3 depth 9", 0, 9, -1 },
        { "go movetime 3000 mate 2", 0, 3, 1.0 },
        { "go nodes 0 depth 4", 0, 4, -1 },
        { "go nodes -5 mate -1 depth 4", -5, 4, -1 },
    };
    history_count = 0;
    bitboard.colour_move = white;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Search_limits allotment = allotted(c.line);
        EXPECT_EQ(allotment.nodes, c.nodes);
        EXPECT_EQ(allotment.depth_limit, c.depth_limit);
        EXPECT_NEAR(allotment.time_limit, c.time_limit, 1e-9);
    }
}

TEST(GoParsing, EveryKeywordIsReadInAnyOrder)
{
    const Search_limits limits
        = parse_go("go movestogo 40 binc 1500 winc 2000 btime 240000 wtime 300000 movetime 700");
    EXPECT_EQ(limits.wtime, 300.0);
    EXPECT_EQ(limits.btime, 240.0);
    EXPECT_EQ(limits.winc, 2.0);
    EXPECT_EQ(limits.binc, 1.5);
    EXPECT_EQ(limits.movetime, 0.7);
    EXPECT_EQ(limits.movestogo, 40);
    EXPECT_EQ(limits.depth, 255);
    EXPECT_FALSE(limits.infinite);
}

TEST(GoParsing, MissingOrUnusableNumbersLeaveTheMarkersOfNoLimit)
{
    // 255 is also the marker of a missing depth, so these lines set no limit at all.
    for (const char* line : { "go depth 255", "go depth -1", "go winc 1000 binc 1000", "go",
             "go ponder searchmoves e2e4 movestogo 3" }) {
        SCOPED_TRACE(line);
        const Search_limits limits = parse_go(line);
        EXPECT_EQ(limits.depth, 255);
        EXPECT_EQ(limits.wtime, -1);
        EXPECT_EQ(limits.btime, -1);
        EXPECT_EQ(limits.movetime, -1);
        EXPECT_FALSE(limits.infinite);
        EXPECT_EQ(limits.nodes, 0);
        EXPECT_EQ(limits.mate, 0);
    }
}

TEST(GoParsing, NumbersAreDelimitedAsTheProtocolLinesAreWritten)
{
    // Clock values end at the next blank; depth reads to the end of the line like atoi.
    Search_limits limits = parse_go("go wtime 1000x btime  2000 depth  7");
    EXPECT_EQ(limits.wtime, 1.0);
    EXPECT_EQ(limits.btime, 0.0);
    EXPECT_EQ(limits.depth, 7);
    // Exactly one separator is skipped after a keyword, so a glued number loses its first digit.
    limits = parse_go("go depth12");
    EXPECT_EQ(limits.depth, 2);
    limits = parse_go("go movestogo 300");
    EXPECT_EQ(limits.movestogo, 44);
    limits = parse_go("go depth 99999999999999999999999");
    EXPECT_EQ(limits.depth, 255);
}

// The move list runs from "searchmoves" to the next keyword or the end of the line, words taken
// as they are: which of them are legal moves is the search's question, not the parser's.
TEST(GoParsing, SearchmovesListEndsAtTheNextKeyword)
{
    using Moves = std::vector<std::string>;
    const struct {
        const char* line;
        Moves moves;
    } cases[] = {
        { "go searchmoves e2e4 d2d4", { "e2e4", "d2d4" } },
        { "go depth 5 searchmoves e2e4 d2d4 movetime 100", { "e2e4", "d2d4" } },
        { "go searchmoves g1f3 infinite", { "g1f3" } },
        { "go searchmoves e7e8q wtime 100 btime 100", { "e7e8q" } },
        { "go ponder searchmoves e2e4 movestogo 3", { "e2e4" } },
        { "go searchmoves   e2e4    g1f3  ", { "e2e4", "g1f3" } },
        { "go searchmoves zzzz E2E4 e2e9 \x01", { "zzzz", "E2E4", "e2e9", "\x01" } },
        { "go searchmoves e2e4 searchmoves d2d4", { "e2e4" } },
        { "go searchmoves depth 3", {} },
        { "go searchmoves", {} },
        { "go depth 3", {} },
        { "go searchmovese2e4 depth 3", {} },
        { "searchmoves e2e4", { "e2e4" } },
    };
    for (const auto& c : cases) EXPECT_EQ(parse_searchmoves(c.line), c.moves) << c.line;
}

// A move list after a number that reads to the end of the line does not change the number.
TEST(GoParsing, SearchmovesBesideTheLimits)
{
    const struct {
        const char* line;
        int depth;
        double movetime;
        double wtime;
        double btime;
        bool infinite;
    } cases[] = {
        { "go depth 4 searchmoves d2d4 c2c4", 4, -1, -1, -1, false },
        { "go searchmoves d2d4 c2c4 depth 6", 6, -1, -1, -1, false },
        { "go movetime 300 searchmoves d2d4", 255, 0.3, -1, -1, false },
        { "go searchmoves e2e4 wtime 1000 btime 2000", 255, -1, 1.0, 2.0, false },
        { "go searchmoves e2e4 infinite", 255, -1, -1, -1, true },
    };
    test_support::load(test_support::start_fen);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Search_limits limits = parse_go(c.line);
        EXPECT_EQ(limits.depth, c.depth);
        EXPECT_EQ(limits.movetime, c.movetime);
        EXPECT_EQ(limits.wtime, c.wtime);
        EXPECT_EQ(limits.btime, c.btime);
        EXPECT_EQ(limits.infinite, c.infinite);
    }
}

// Each word after "searchmoves" becomes the move of the position it names, read as a "position"
// command reads a move, or no_move; the words are kept one for one, so a list of nothing but
// words that name no move still shows that the GUI chose the moves.
TEST(GoParsing, SearchmovesAreTheMovesTheWordsName)
{
    const struct {
        const char* fen;
        const char* line;
        std::vector<const char*> moves; // "none" for no_move
    } cases[] = {
        { test_support::start_fen, "go depth 3 searchmoves e2e4 zzzz g1f3 E2E4 e2e4q e2e4n e7e5",
            { "e2e4", "none", "g1f3", "none", "e2e4", "none", "none" } },
        { test_support::start_fen, "go searchmoves g1f3 g1f3qz g1f3x e2 depth 2",
            { "g1f3", "g1f3", "none", "none" } },
        { "4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
            "go searchmoves a7a8 a7a8q a7a8r a7a8b a7a8n a7a8k e1e2",
            { "a7a8q", "a7a8q", "a7a8r", "a7a8b", "a7a8n", "none", "e1e2" } },
        { test_support::start_fen, "go depth 3", {} },
    };
    for (const auto& c : cases) {
        test_support::load(c.fen);
        std::vector<std::string> named;
        for (const Move move : parse_go(c.line).searchmoves)
            named.push_back(move == no_move ? "none" : move_text(move).c_str());
        EXPECT_EQ(named, std::vector<std::string>(c.moves.begin(), c.moves.end())) << c.line;
    }
}

} // namespace
