#include "search/control.h"

#include <algorithm>
#include <chrono>

#include "board/board.h"
#include "search/memory.h"

constinit QUILL_PER_THREAD Search_control search_control {};
QUILL_PER_THREAD Search_limits search_limits;

constinit QUILL_PER_THREAD u64 nodes_root = 0;
std::int64_t time_start;
constinit QUILL_PER_THREAD std::uint8_t best_from = 0;
constinit QUILL_PER_THREAD std::uint8_t best_to = 0;
constinit QUILL_PER_THREAD u64 path_keys[ply_slots] {};

u64 nodes_searched;
constinit QUILL_PER_THREAD u64 positions_visited = 0;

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
