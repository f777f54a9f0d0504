#include "search/control.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "board/board.h"

Search_control search_control;

u64 nodes_root;
std::int64_t time_start;
std::uint8_t best_from;
std::uint8_t best_to;
u64 path_keys[ply_slots];

u64 nodes_searched;
u64 positions_visited;

void reset_search_control(double time_max)
{
    Search_control& control = search_control;
    control.poll_count = 0;
    control.stop_search = 0;
    control.nodes = 0;
    control.null_move_allowed = 1;
    control.time_max = time_max;
    control.positions_limit = 0;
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
    if (control.completed_depth >= control.depth_limit_after_ponderhit) control.stop_search = 1;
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
