#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "uci/go.h"
#include "uci/position.h"

namespace {

void parse_fresh(const std::string& line)
{
    go_limits = Go_limits { -1, -1, 0, 0, 255, -1, 255, 0 };
    parse_go(line);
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
    for (const Allotment_case& c : allotment_cases) {
        SCOPED_TRACE(c.line);
        history_count = c.moves_played;
        bitboard.colour_move = c.to_move;
        parse_fresh(c.line);
        const Allotment allotment = allot_time();
        EXPECT_EQ(allotment.depth_limit, c.depth_limit);
        EXPECT_NEAR(allotment.time_limit, c.time_limit, 1e-9);
    }
    history_count = 0;
}

TEST(GoParsing, EveryKeywordIsReadInAnyOrder)
{
    parse_fresh("go movestogo 40 binc 1500 winc 2000 btime 240000 wtime 300000 movetime 700");
    EXPECT_EQ(go_limits.wtime, 300.0);
    EXPECT_EQ(go_limits.btime, 240.0);
    EXPECT_EQ(go_limits.winc, 2.0);
    EXPECT_EQ(go_limits.binc, 1.5);
    EXPECT_EQ(go_limits.movetime, 0.7);
    EXPECT_EQ(go_limits.movestogo, 40);
    EXPECT_EQ(go_limits.depth, 255);
    EXPECT_EQ(go_limits.infinite, 0);
}

TEST(GoParsing, MissingOrUnusableNumbersLeaveTheMarkersOfNoLimit)
{
    // 255 is also the marker of a missing depth, so these lines set no limit at all.
    for (const char* line : { "go depth 255", "go depth -1", "go winc 1000 binc 1000", "go",
             "go ponder searchmoves e2e4 nodes 1000 mate 3" }) {
        SCOPED_TRACE(line);
        parse_fresh(line);
        EXPECT_EQ(go_limits.depth, 255);
        EXPECT_EQ(go_limits.wtime, -1);
        EXPECT_EQ(go_limits.btime, -1);
        EXPECT_EQ(go_limits.movetime, -1);
        EXPECT_EQ(go_limits.infinite, 0);
    }
}

TEST(GoParsing, NumbersAreDelimitedAsTheProtocolLinesAreWritten)
{
    // Clock values end at the next blank; depth reads to the end of the line like atoi.
    parse_fresh("go wtime 1000x btime  2000 depth  7");
    EXPECT_EQ(go_limits.wtime, 1.0);
    EXPECT_EQ(go_limits.btime, 0.0);
    EXPECT_EQ(go_limits.depth, 7);
    // Exactly one separator is skipped after a keyword, so a glued number loses its first digit.
    parse_fresh("go depth12");
    EXPECT_EQ(go_limits.depth, 2);
    parse_fresh("go movestogo 300");
    EXPECT_EQ(go_limits.movestogo, 44);
    parse_fresh("go depth 99999999999999999999999");
    EXPECT_EQ(go_limits.depth, 255);
}

} // namespace
