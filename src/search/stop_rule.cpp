#include "search/stop_rule.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "search/end_program.h"
#include "search/search_thread.h"
#include "search/threads.h"
#include "uci/input.h"

namespace {

// Any iteration is cut once it has run this many soft time limits: five times the time the go
// command allots, before it takes the third of it that is the soft limit.
constexpr double iteration_cut_factor = 15;

// A helper polls more often than the main thread, and only for its stop: it answers within a
// few hundred nodes, and its counts stay fresh for the main thread's reports and node limit.
constexpr std::uint16_t helper_poll_interval = 256;

// The node budget of a search with helpers; only the main thread opens it, between searches or
// at "ponderhit".
std::atomic<bool> budget_open { false };
std::atomic<u64> positions_left { 0 };

// What is left of the node limit as armed: the budget all threads draw from; 0 for no limit.
u64 positions_budget(const Search_control& control)
{
    return control.positions_limit == 0 ? 0 : control.positions_limit - control.positions_visited;
}

[[noreturn]] void quit_during_search()
{
    std::fputs("Quill: quit command. I am terminated.\n", stdout);
    end_program(1);
}

// One line of the GUI's, read for the main thread during a search and acted on.
Heard act_on_line(Search_thread& thread)
{
    const Heard heard = hear_line(thread.search_control.pondering != 0);
    if (heard == Heard::quit) quit_during_search();
    if (heard == Heard::ponderhit) end_pondering(thread);
    if (heard == Heard::isready) answer_isready();
    return heard;
}

bool past_time_limits(const Search_control& control)
{
    if (control.pondering != 0) return false;
    const std::int64_t now = clock_ms();
    if (control.deadline_ms != 0 && now >= control.deadline_ms) return true;
    double elapsed = static_cast<double>(now - time_start) / 1000.0;
    if (elapsed < 0.01) elapsed = 0.01;
    return control.time_max > 0 && elapsed > control.time_max;
}

void poll_again_in_helper_interval(Search_control& control)
{
    control.poll_count = polls_skipped + 1 - helper_poll_interval;
}

void hear_main_thread(Search_thread& thread)
{
    Search_control& control = thread.search_control;
    if (helpers_told_to_stop()) control.stop_search = 1;
    if (control.positions_limit == 0 && positions_budget_open()) take_positions_portion(thread);
    publish_helper_counts(
        control.thread_index, control.total_nodes(), control.positions_visited, control.tbhits);
    poll_again_in_helper_interval(control);
}

} // namespace

void arm_limits(Search_thread& thread, std::int64_t start_ms)
{
    Search_control& control = thread.search_control;
    const Search_limits& limits = thread.search_limits;
    control.time_max = iteration_cut_factor * limits.time_limit;
    control.deadline_ms = limits.hard_limit < 0
        ? 0
        : std::max<std::int64_t>(1, start_ms + std::llround(limits.hard_limit * 1000));
    // A count that would run past the counter's range is no limit at all.
    const u64 visited = control.positions_visited;
    const bool room = limits.positions < ~u64 { 0 } - visited;
    control.positions_limit = limits.positions != 0 && room ? visited + limits.positions : 0;
}

void end_pondering(Search_thread& thread)
{
    Search_control& control = thread.search_control;
    control.pondering = 0;
    const std::int64_t now = clock_ms();
    time_start = now;
    arm_limits(thread, now);
    if (helpers_searching()) share_positions_limit(thread);
    if (control.completed_depth >= thread.search_limits.depth_limit) control.stop_search = 1;
}

void share_positions_limit(Search_thread& thread)
{
    Search_control& control = thread.search_control;
    open_positions_budget(positions_budget(control));
    if (control.positions_limit == 0) return;
    control.positions_limit = control.positions_visited;
    take_positions_portion(thread);
}

void open_positions_budget(u64 positions)
{
    positions_left.store(positions, std::memory_order_relaxed);
    budget_open.store(positions != 0, std::memory_order_release);
}

bool positions_budget_open() { return budget_open.load(std::memory_order_acquire); }

u64 portion_of_budget()
{
    u64 seen = positions_left.load(std::memory_order_relaxed);
    // Portions shrink with what is left, so that no thread holds much of it when the end nears.
    const u64 parts = 2 * static_cast<u64>(thread_count());
    for (;;) {
        if (seen == 0) return 0;
        const u64 portion = std::max<u64>(seen / parts, 1);
        if (positions_left.compare_exchange_weak(seen, seen - portion, std::memory_order_relaxed))
            return portion;
    }
}

void take_positions_portion(Search_thread& thread)
{
    Search_control& control = thread.search_control;
    const u64 portion = portion_of_budget();
    if (portion == 0) {
        control.stop_search = 1;
        return;
    }
    // A portion extends the limit just passed rather than starting where the count stands, so
    // that the step past each portion is paid from the next one, not added to the total.
    const u64 from
        = control.positions_limit == 0 ? control.positions_visited : control.positions_limit;
    control.positions_limit = from + portion;
}

void reach_positions_limit(Search_thread& thread)
{
    if (thread.search_control.is_main_thread() && !helpers_searching())
        thread.search_control.stop_search = 1;
    else
        take_positions_portion(thread);
}

void start_helper_polls(Search_thread& thread)
{
    if (positions_budget_open()) take_positions_portion(thread);
    poll_again_in_helper_interval(thread.search_control);
}

void look_at_input_and_clock(Search_thread& thread)
{
    Search_control& control = thread.search_control;
    if (!control.is_main_thread()) {
        hear_main_thread(thread);
        return;
    }
    if (input_available() != 0 && act_on_line(thread) == Heard::stop) {
        control.stop_search = 1;
        control.stop_heard = 1;
    }
    if (past_time_limits(control)) control.stop_search = 1;
    control.poll_count = 1;
}

void wait_for_stop(Search_thread& thread)
{
    Search_control& control = thread.search_control;
    // A stop of the search's own (its node limit) is no answer to the GUI: analysis waits on.
    while (control.stop_heard == 0 && (thread.search_limits.infinite || control.pondering != 0))
        if (act_on_line(thread) == Heard::stop) control.stop_heard = control.stop_search = 1;
}

void wait_out_thinking_time(Search_thread& thread)
{
    Search_control& control = thread.search_control;
    const double seconds = thread.search_limits.thinking_time;
    if (seconds == no_time_limit) return;
    const auto until = time_start + static_cast<std::int64_t>(seconds * 1000);
    while (control.stop_heard == 0 && clock_ms() < until) {
        if (input_available() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else if (act_on_line(thread) == Heard::stop)
            control.stop_heard = control.stop_search = 1;
    }
}

u64 helper_nodes_in_iteration(const Search_control& control)
{
    if (!control.is_main_thread() || !helpers_searching()) return 0;
    return helper_nodes() - control.helper_nodes_at_start;
}

u64 tbhits_of_search() { return main_search_thread().search_control.tbhits + helper_tbhits(); }
