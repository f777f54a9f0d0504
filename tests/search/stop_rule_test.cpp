#include <atomic>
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
#include "search/control.h"
#include "search/search_thread.h"
#include "search/stop_rule.h"
#include "search/threads.h"
#include "search_fixture.h"
#include "support/in_child.h"
#include "support/search_output.h"
#include "support/streams.h"
#include "uci/input.h"

namespace {

using test_support::Stdin_pipe;

class Poll : public ::testing::Test {
protected:
    std::unique_ptr<Search_thread> record = std::make_unique<Search_thread>();
    Search_control* const control = &record->search_control;
    Stdin_pipe in;

    // Readies the next call to be the one that looks at the input.
    void poll_now()
    {
        control->poll_count = 50001;
        poll_input(*record);
        EXPECT_EQ(control->poll_count, 1);
    }
};

TEST_F(Poll, LooksAtTheInputOnceInFiftyThousandAndOneCalls)
{
    in.write("stop\n");
    for (int call = 1; call <= 50001; ++call) {
        poll_input(*record);
        ASSERT_EQ(control->stop_search, 0) << "call " << call;
    }
    EXPECT_EQ(control->poll_count, 50001);
    // The line is still waiting: nothing was read.
    EXPECT_NE(input_available(), 0u);

    poll_input(*record);
    EXPECT_EQ(control->stop_search, 1);
    EXPECT_EQ(control->poll_count, 1);

    control->stop_search = 0;
    in.write("stop\n");
    for (int call = 1; call <= 50000; ++call) poll_input(*record);
    EXPECT_EQ(control->stop_search, 0);
    poll_input(*record);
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
    EXPECT_STREQ(input_line, "isready");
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
    control->positions_visited = 5000;
    const struct {
        u64 limit; // 0: none
        bool stops;
    } limits[] = { { 0, false }, { 5000, false }, { 4999, true } };
    for (const auto& c : limits) {
        control->stop_search = 0;
        control->poll_count = 7;
        control->positions_limit = c.limit;
        poll_input(*record);
        EXPECT_EQ(control->stop_search, c.stops ? 1 : 0) << "limit " << c.limit;
        EXPECT_EQ(control->poll_count, 8) << "the node limit does not wait for the look";
    }
}

TEST(PollQuit, EndsTheProgramWithItsMessage)
{
    const Child_result child = run_in_child(
        [] {
            hash_table.init_hash();
            auto record = std::make_unique<Search_thread>();
            record->search_control.poll_count = 50001;
            poll_input(*record);
        },
        "quit\ngo depth 1\n");
    EXPECT_EQ(child.output, "Quill: quit command. I am terminated.\n");
    EXPECT_EQ(child.status, Exit_status::exited(1));
}

// "go nodes" with several threads holds only if the budget's portions add up to exactly what
// was opened, however many threads draw at once: an overdrawn or a lost portion would let the
// search run past the limit or stop short of it.
TEST(ThreadsBudget, PortionsAddUpToTheBudgetDrawnAloneOrAtOnce)
{
    for (const int drawers : { 1, 4 }) {
        constexpr u64 budget = 1'000'003;
        open_positions_budget(budget);
        ASSERT_TRUE(positions_budget_open());
        std::atomic<u64> drawn { 0 };
        std::atomic<long> portions { 0 };
        std::vector<std::thread> threads;
        for (int t = 0; t < drawers; ++t)
            threads.emplace_back([&drawn, &portions] {
                while (const u64 portion = portion_of_budget()) {
                    drawn += portion;
                    ++portions;
                }
            });
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(drawn.load(), budget) << drawers << " drawing";
        // Portions shrink with what is left rather than being handed out one by one.
        EXPECT_LT(portions.load(), 1000) << drawers << " drawing";
        EXPECT_EQ(portion_of_budget(), 0u);
    }
}

// A small "go nodes" with helpers: every thread joins the budget before its first node and hears
// the stop within a few hundred, so all of them together stay at the limit. A helper that ran its
// first 50,000 nodes unheard counted many times the limit, and on a slow build (and in the
// fuzzer's long replays) kept the main thread waiting on it for seconds after its "bestmove".
TEST(ThreadsBudget, ASmallGoNodesHoldsForEveryThreadFromItsFirstNode)
{
    Search_thread& thread = search_thread();
    search_test::run({ "uci" });
    const std::string position = std::string("position fen ") + test_support::middlegame_fen;
    constexpr u64 limit = 2000;
    for (const int count : { 1, 2, 4 }) {
        const std::string threads = "setoption name Threads value " + std::to_string(count);
        const std::string out
            = search_test::run({ threads, position, "go nodes " + std::to_string(limit) });
        ASSERT_NE(out.find("bestmove "), std::string::npos) << out;
        const u64 main_thread = thread.search_control.positions_visited;
        const u64 all = main_thread + (count > 1 ? helper_positions() : 0);
        // A helper may be stopped with part of its last portion unspent.
        EXPECT_GE(all, limit * 9 / 10) << count << " threads";
        // Threads step past their portions before their next checks: 16 positions each was
        // too tight, as the sanitizer build once went 87 past at 2 threads. A helper unheard for
        // its first stretch went past by many times the limit.
        EXPECT_LE(all, limit * 11 / 10) << count << " threads";
    }
    search_test::run({ "setoption name Threads value 1" });
}

} // namespace
