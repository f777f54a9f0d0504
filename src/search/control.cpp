#include "search/control.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "board/board.h"
#include "search/threads.h"

constinit QUILL_PER_THREAD Search_control search_control {};

constinit QUILL_PER_THREAD u64 nodes_root = 0;
std::int64_t time_start;
constinit QUILL_PER_THREAD std::uint8_t best_from = 0;
constinit QUILL_PER_THREAD std::uint8_t best_to = 0;
constinit QUILL_PER_THREAD u64 path_keys[ply_slots] {};

u64 nodes_searched;
constinit QUILL_PER_THREAD u64 positions_visited = 0;

void reset_search_control(double time_max)
{
    Search_control& control = search_control;
    control.poll_count = 0;
    control.stop_search = 0;
    control.nodes = 0;
    control.null_move_allowed = 1;
    control.time_max = time_max;
    control.positions_limit = 0;
    control.positions_goal = 0;
    control.helper_nodes_at_start = 0;
    control.deadline_ms = 0;
    control.wait_for_stop = 0;
    control.stop_heard = 0;
    control.pondering = 0;
    control.completed_depth = 0;
    control.multipv = 1;
    nodes_root = 0;
    for (int i = 0; i < ply_slots; ++i) path_keys[i] = static_cast<u64>(i);
    path_keys[0] = bitboard.hash_key;
}

void end_pondering(Search_control& control)
{
    control.pondering = 0;
    const std::int64_t now = clock_ms();
    time_start = now;
    const double hard_limit = control.hard_limit_after_ponderhit;
    control.deadline_ms
        = hard_limit < 0 ? 0 : std::max<std::int64_t>(1, now + std::llround(hard_limit * 1000));
    const u64 positions = control.positions_after_ponderhit;
    control.positions_limit = positions != 0 ? positions_visited + positions : 0;
    aim_positions_limit(control);
    if (control.completed_depth >= control.depth_limit_after_ponderhit) control.stop_search = 1;
}

void aim_positions_limit(Search_control& control)
{
    if (control.positions_limit == 0 || control.helper != 0 || !helpers_searching()) return;
    // The helpers' positions count from now on, like this thread's.
    control.positions_goal = control.positions_limit + helper_positions();
    share_positions_left(control);
}

void share_positions_left(Search_control& control)
{
    const u64 total = positions_visited + helper_positions();
    if (total > control.positions_goal) {
        control.stop_search = 1;
        return;
    }
    const u64 share = (control.positions_goal - total) / static_cast<u64>(thread_count());
    control.positions_limit = positions_visited + std::max<u64>(share, 1);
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
