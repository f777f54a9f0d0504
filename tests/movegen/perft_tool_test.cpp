#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Tool_run {
    std::string out;
    int status;
};

Tool_run run_perft(const std::string& arguments)
{
    const std::string command
        = std::string(QUILL_BINARY_DIR) + "/quill-perft " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    Tool_run run { "", -1 };
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(PerftTool, DivideLinesThenTotal)
{
    const Tool_run start = run_perft("2");
    EXPECT_EQ(start.status, 0);
    EXPECT_EQ(start.out.substr(0, 10), "b1a3: 20\nb");
    EXPECT_NE(start.out.find("\nh2h4: 20\n\nNodes searched: 400\n"), std::string::npos);

    const Tool_run fen = run_perft("1 k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(fen.out.substr(0, 13), "e7e8q: 1\ne7e8");
}

TEST(PerftTool, BadDepthGivesUsageAndStatusTwo)
{
    for (const char* arguments : { "", "x", "21", "-1", "3x" }) {
        const Tool_run run = run_perft(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

} // namespace
