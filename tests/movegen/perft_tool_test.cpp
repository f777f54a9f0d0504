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
    EXPECT_EQ(start.output.substr(0, 10), "b1a3: 20\nb");
    EXPECT_NE(start.output.find("\nh2h4: 20\n\nNodes searched: 400\n"), std::string::npos);

    const Transcript_result fen = run_perft("1 k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(fen.output.substr(0, 13), "e7e8q: 1\ne7e8");
}

TEST(PerftTool, BadDepthGivesUsageAndStatusTwo)
{
    for (const char* arguments : { "", "x", "21", "-1", "3x" }) {
        const Transcript_result run = run_perft(arguments);
        EXPECT_EQ(run.status, Exit_status::exited(2)) << arguments;
        EXPECT_EQ(run.output, "") << arguments;
    }
}

} // namespace
