#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "search/threads.h"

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

} // namespace
