#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "hash/hash.h"
#include "support/in_child.h"
#include "support/streams.h"
#include "uci/input.h"

namespace {

using test_support::Stdin_pipe;

TEST(ReadLine, SplitsLinesAndDropsTheLineEnd)
{
    const struct {
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        { "uci\nisready\n", { "uci", "isready" } },
        { "uci\r\nisready\r\n", { "uci", "isready" } },
        { "\n\r\n", { "", "" } },
        { "last line", { "last line" } },
        { "last line\r", { "last line" } },
        // Only a carriage return that ends the line is dropped.
        { "a\rb\n\r\rc\n", { "a\rb", "\r\rc" } },
        { "", {} },
        { std::string(max_line_length, 'x') + "\n" + std::string(max_line_length, 'y') + "\r\n",
            { std::string(max_line_length, 'x'), std::string(max_line_length, 'y') } },
    };
    for (const auto& c : cases) {
        Stdin_pipe in;
        in.write(c.input);
        in.close_writer();
        std::vector<char> buffer(line_buffer_size);
        for (const auto& expected : c.lines) {
            ASSERT_EQ(read_input_line(buffer.data()), Line_read::line) << c.input.substr(0, 20);
            EXPECT_EQ(std::string(buffer.data()), expected) << c.input.substr(0, 20);
        }
        EXPECT_EQ(read_input_line(buffer.data()), Line_read::end_of_input);
        EXPECT_FALSE(read_line(buffer.data()));
        EXPECT_STREQ(buffer.data(), "");
    }
}

TEST(ReadLine, StopsAtTheFirstCharacterPastTheLimitWithinTheBuffer)
{
    for (const std::string& too_long :
        { std::string(max_line_length + 1, 'x'), std::string(max_line_length, 'x') + "\r!" }) {
        Stdin_pipe in;
        in.write(too_long + "rest\nnext\n");
        in.close_writer();
        // Exactly the buffer size the reader is promised, so the sanitizer sees any overrun.
        std::vector<char> buffer(line_buffer_size);
        EXPECT_EQ(read_input_line(buffer.data()), Line_read::too_long);
        EXPECT_EQ(std::strlen(buffer.data()), max_line_length);
        // Nothing past the first character too many has been read.
        ASSERT_TRUE(read_line(buffer.data()));
        EXPECT_STREQ(buffer.data(), "rest");
    }
}

TEST(ReadLine, WaitsForTheLineOnANonBlockingInput)
{
    Stdin_pipe in;
    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    in.write("isre");
    std::thread late_writer([&in] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        in.write("ady\n");
    });
    std::vector<char> buffer(line_buffer_size);
    const Line_read got = read_input_line(buffer.data());
    late_writer.join();
    EXPECT_EQ(got, Line_read::line);
    EXPECT_STREQ(buffer.data(), "isready");
}

TEST(InputAvailable, SeesWaitingBytesAndTheEndOfInput)
{
    Stdin_pipe in;
    EXPECT_EQ(input_available(), 0u);
    in.write("s");
    EXPECT_NE(input_available(), 0u);
    char c;
    ASSERT_EQ(::read(STDIN_FILENO, &c, 1), 1);
    EXPECT_EQ(input_available(), 0u);
    in.close_writer();
    EXPECT_NE(input_available(), 0u);
}

class Poll : public ::testing::Test {
protected:
    std::unique_ptr<Search_control> control = std::make_unique<Search_control>();
    Stdin_pipe in;

    // Readies the next call to be the one that looks at the input.
    void poll_now()
    {
        control->poll_count = 50001;
        poll_input(*control);
        EXPECT_EQ(control->poll_count, 1);
    }
};

TEST_F(Poll, LooksAtTheInputOnceInFiftyThousandAndOneCalls)
{
    in.write("stop\n");
    for (int call = 1; call <= 50001; ++call) {
        poll_input(*control);
        ASSERT_EQ(control->stop_search, 0) << "call " << call;
    }
    EXPECT_EQ(control->poll_count, 50001);
    // The line is still waiting: nothing was read.
    EXPECT_NE(input_available(), 0u);

    poll_input(*control);
    EXPECT_EQ(control->stop_search, 1);
    EXPECT_EQ(control->poll_count, 1);

    control->stop_search = 0;
    in.write("stop\n");
    for (int call = 1; call <= 50000; ++call) poll_input(*control);
    EXPECT_EQ(control->stop_search, 0);
    poll_input(*control);
    EXPECT_EQ(control->stop_search, 1);
}

TEST_F(Poll, OnlyTheExactWordStopStops)
{
    const struct {
        const char* line;
        bool stops;
    } cases[] = {
        { "stop\n", true },
        { "stop\r\n", true },
        { "stop", true },
        { "stop \n", false },
        { "STOP\n", false },
        { " stop\n", false },
        { "stopx\n", false },
        { "isready\n", false },
        { "\n", false },
    };
    for (const auto& c : cases) {
        Stdin_pipe own;
        own.write(c.line);
        own.close_writer();
        control->stop_search = 0;
        poll_now();
        EXPECT_EQ(control->stop_search, c.stops ? 1 : 0) << '"' << c.line << '"';
    }
}

TEST_F(Poll, ReadsOneLinePerPollAndDropsTheOthers)
{
    in.write("isready\nstop\n");
    poll_now();
    EXPECT_EQ(control->stop_search, 0);
    EXPECT_STREQ(control->input_line, "isready");
    poll_now();
    EXPECT_EQ(control->stop_search, 1);
}

TEST_F(Poll, DropsAnOverlongLineWhole)
{
    in.close_writer();
    Stdin_pipe own;
    own.write(std::string(max_line_length + 10, 's') + "\nstop\n");
    own.close_writer();
    poll_now();
    EXPECT_EQ(control->stop_search, 0);
    poll_now();
    EXPECT_EQ(control->stop_search, 1);
}

// The GUI has gone: searching on would leave an orphan process.
TEST_F(Poll, EndOfInputStopsTheSearchAndEndsTheCommandLoop)
{
    in.close_writer();
    poll_now();
    EXPECT_EQ(control->stop_search, 1);
    EXPECT_TRUE(input_ended);
    input_ended = false;
}

TEST_F(Poll, StopsWhenTheIterationOutrunsTheHardLimit)
{
    const struct {
        std::int64_t started_ms_ago;
        double time_max;
        bool stops;
    } cases[] = {
        { 2000, 1.0, true },
        { 2000, 5.0, false },
        { 2000, 0.0, false },
        { 2000, -1.0, false },
        // Elapsed time is never taken below 0.01 s.
        { 0, 0.005, true },
        { 0, 0.5, false },
    };
    for (const auto& c : cases) {
        control->stop_search = 0;
        control->time_max = c.time_max;
        time_start = clock_ms() - c.started_ms_ago;
        poll_now();
        EXPECT_EQ(control->stop_search, c.stops ? 1 : 0)
            << c.started_ms_ago << " ms against " << c.time_max << " s";
    }
}

// The GUI's own limits: the whole search's deadline, whatever the iteration has used, and the
// node count, checked on every call rather than at the look.
TEST_F(Poll, StopsAtTheSearchDeadlineAndPastTheNodeLimit)
{
    // The clock counts from program start, and a deadline of 0 means none: let it pass 1 first.
    while (clock_ms() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::int64_t now = clock_ms();
    const struct {
        std::int64_t deadline_ms; // 0: none
        bool stops;
    } deadlines[] = { { 0, false }, { now + 60000, false }, { now - 1, true }, { now, true } };
    for (const auto& c : deadlines) {
        control->stop_search = 0;
        control->time_max = -1;
        time_start = clock_ms();
        control->deadline_ms = c.deadline_ms;
        poll_now();
        EXPECT_EQ(control->stop_search, c.stops ? 1 : 0) << "deadline " << c.deadline_ms - now;
    }

    control->deadline_ms = 0;
    const u64 saved = positions_visited;
    positions_visited = 5000;
    const struct {
        u64 limit; // 0: none
        bool stops;
    } limits[] = { { 0, false }, { 5000, false }, { 4999, true } };
    for (const auto& c : limits) {
        control->stop_search = 0;
        control->poll_count = 7;
        control->positions_limit = c.limit;
        poll_input(*control);
        EXPECT_EQ(control->stop_search, c.stops ? 1 : 0) << "limit " << c.limit;
        EXPECT_EQ(control->poll_count, 8) << "the node limit does not wait for the look";
    }
    positions_visited = saved;
}

TEST(PollQuit, EndsTheProgramWithItsMessage)
{
    const Child_result child = run_in_child(
        [] {
            hash_table.init_hash();
            auto control = std::make_unique<Search_control>();
            control->poll_count = 50001;
            poll_input(*control);
        },
        "quit\ngo depth 1\n");
    EXPECT_EQ(child.output, "Quill: quit command. I am terminated.\n");
    EXPECT_EQ(child.status, Exit_status::exited(1));
}

} // namespace
