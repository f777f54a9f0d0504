#include "search/control.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "board/board.h"
#include "search/memory.h"
#include "search/threads.h"

constinit QUILL_PER_THREAD Search_control search_control {};
QUILL_PER_THREAD Search_limits search_limits;

constinit QUILL_PER_THREAD u64 nodes_root = 0;
std::int64_t time_start;
constinit QUILL_PER_THREAD std::uint8_t best_from = 0;
constinit QUILL_PER_THREAD std::uint8_t best_to = 0;
constinit QUILL_PER_THREAD u64 path_keys[ply_slots] {};

u64 nodes_searched;
constinit QUILL_PER_THREAD u64 positions_visited = 0;

namespace {

// Any iteration is cut once it has run this many soft time limits: five times the time the go
// command allots, before it takes the third of it that is the soft limit.
constexpr double iteration_cut_factor = 15;

} // namespace

void reset_search_control(const Search_limits& limits)
{
    Search_control& control = search_control;
    control.poll_count = 0;
    control.stop_search = 0;
    control.nodes = 0;
    control.null_move_allowed = 1;
    control.time_max = 0;
    control.positions_limit = 0;
    control.helper_nodes_at_start = 0;
    control.deadline_ms = 0;
    control.stop_heard = 0;
    control.pondering = limits.ponder ? 1 : 0;
    control.completed_depth = 0;
    search_limits = limits;
    search_limits.multipv = std::clamp(limits.multipv, 1, max_root_lines);
    nodes_root = 0;
    for (int i = 0; i < ply_slots; ++i) path_keys[i] = static_cast<u64>(i);
    path_keys[0] = bitboard.hash_key;
    if (control.pondering == 0) arm_limits(control, clock_ms());
}

void arm_limits(Search_control& control, std::int64_t start_ms)
{
    const Search_limits& limits = search_limits;
    control.time_max = iteration_cut_factor * limits.time_limit;
    control.deadline_ms = limits.hard_limit < 0
        ? 0
        : std::max<std::int64_t>(1, start_ms + std::llround(limits.hard_limit * 1000));
    // A count that would run past the counter's range is no limit at all.
    const bool room = limits.positions < ~u64 { 0 } - positions_visited;
    control.positions_limit
        = limits.positions != 0 && room ? positions_visited + limits.positions : 0;
}

namespace {

// What is left of the node limit as armed: the budget all threads draw from; 0 for no limit.
u64 positions_budget(const Search_control& control)
{
    return control.positions_limit == 0 ? 0 : control.positions_limit - positions_visited;
}

} // namespace

void share_positions_limit(Search_control& control)
{
    open_positions_budget(positions_budget(control));
    if (control.positions_limit == 0) return;
    control.positions_limit = positions_visited;
    take_positions_portion(control);
}

void take_positions_portion(Search_control& control)
{
    const u64 portion = draw_positions();
    if (portion == 0) {
        control.stop_search = 1;
        return;
    }
    // A portion extends the limit just passed rather than starting where the count stands, so
    // that the step past each portion is paid from the next one, not added to the total.
    const u64 from = control.positions_limit == 0 ? positions_visited : control.positions_limit;
    control.positions_limit = from + portion;
}

void end_pondering(Search_control& control)
{
    control.pondering = 0;
    const std::int64_t now = clock_ms();
    time_start = now;
    arm_limits(control, now);
    if (helpers_searching()) share_positions_limit(control);
    if (control.completed_depth >= search_limits.depth_limit) control.stop_search = 1;
}

namespace {
// Taken during static initialisation, so readings count from program start.
const std::chrono::steady_clock::time_point program_start = std::chrono::steady_clock::now();
} // namespace

std::int64_t clock_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - program_start)
        .count();
}
