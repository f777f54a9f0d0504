#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "search/control.h"
#include "search/threads.h"
#include "search_fixture.h"
#include "support/search_output.h"

namespace {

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
                while (const u64 portion = draw_positions()) {
                    drawn += portion;
                    ++portions;
                }
            });
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(drawn.load(), budget) << drawers << " drawing";
        // Portions shrink with what is left rather than being handed out one by one.
        EXPECT_LT(portions.load(), 1000) << drawers << " drawing";
        EXPECT_EQ(draw_positions(), 0u);
    }
}

// A small "go nodes" with helpers: every thread joins the budget before its first node and hears
// the stop within a few hundred, so all of them together stay at the limit. A helper that ran its
// first 50,000 nodes unheard counted many times the limit, and on a slow build (and in the
// fuzzer's long replays) kept the main thread waiting on it for seconds after its "bestmove".
TEST(ThreadsBudget, ASmallGoNodesHoldsForEveryThreadFromItsFirstNode)
{
    search_test::run({ "uci" });
    const std::string position = std::string("position fen ") + test_support::middlegame_fen;
    constexpr u64 limit = 2000;
    for (const int count : { 1, 2, 4 }) {
        const std::string threads = "setoption name Threads value " + std::to_string(count);
        const u64 before = positions_visited;
        const std::string out
            = search_test::run({ threads, position, "go nodes " + std::to_string(limit) });
        ASSERT_NE(out.find("bestmove "), std::string::npos) << out;
        const u64 main_thread = positions_visited - before;
        const u64 all = main_thread + (count > 1 ? helper_positions() : 0);
        EXPECT_GE(all, limit) << count << " threads";
        // Each thread may step a few positions past its portion before its next check.
        EXPECT_LE(all, limit + 16 * static_cast<u64>(count)) << count << " threads";
    }
    search_test::run({ "setoption name Threads value 1" });
}

} // namespace
