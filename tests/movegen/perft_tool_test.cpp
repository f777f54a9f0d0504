/*
 * Runs the perft program as a separate process and checks its exit status and printed text. The
 * argument string is a depth, optionally followed by a FEN; without one the start position is
 * counted. Output is a line per root move, then a blank line and the total.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/engine_process.h"

namespace {

Transcript_result run_perft(const std::string& arguments)
{
    return run_command(tool_command("quill-perft", arguments));
}

TEST(PerftTool, DivideLinesThenTotal)
{
    const Transcript_result start = run_perft("2");
    EXPECT_EQ(start.status, Exit_status::exited(0));
    // The trailing b belongs to the second line, so nothing may come before or between the first
    // two moves.
    EXPECT_EQ(start.output.substr(0, 10), "b1a3: 20\nb");
    EXPECT_NE(start.output.find("\nh2h4: 20\n\nNodes searched: 400\n"), std::string::npos);

    const Transcript_result fen = run_perft("1 k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(fen.output.substr(0, 13), "e7e8q: 1\ne7e8");
}

// Rook files in the castling field, or rights whose pieces are off e, a and h, make a Chess960
// position: its castling is the king taking its rook.
TEST(PerftTool, Chess960FensCountAndWriteCastlingAsKingTakesRook)
{
    // Only e1a1 tells the notations apart, as the king's own target would be c1. The total is 23
    // ordinary moves plus 2 castlings.
    const Transcript_result shredder
        = run_perft("1 r3k1r1/pppppppp/8/8/8/8/PPPPPPPP/R3K1R1 w GAga - 0 1");
    EXPECT_EQ(shredder.status, Exit_status::exited(0));
    EXPECT_NE(shredder.output.find("\ne1a1: 1\n"), std::string::npos);
    EXPECT_NE(shredder.output.find("\ne1g1: 1\n"), std::string::npos);
    EXPECT_NE(shredder.output.find("Nodes searched: 25\n"), std::string::npos);

    const Transcript_result x_fen
        = run_perft("4 bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9");
    EXPECT_NE(x_fen.output.find("\nNodes searched: 326672\n"), std::string::npos);

    const Transcript_result standard = run_perft("1 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    EXPECT_NE(standard.output.find("\ne1c1: 1\n"), std::string::npos);
    EXPECT_NE(standard.output.find("\ne1g1: 1\n"), std::string::npos);
}

TEST(PerftTool, BadDepthGivesUsageAndStatusTwo)
{
    // 21 lies just past the accepted depths, and 3x shows that a leading digit is not enough.
    for (const char* arguments : { "", "x", "21", "-1", "3x" }) {
        const Transcript_result run = run_perft(arguments);
        EXPECT_EQ(run.status, Exit_status::exited(2)) << arguments;
        EXPECT_EQ(run.output, "") << arguments;
    }
}

} // namespace
