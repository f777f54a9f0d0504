#include "search/control.h"

#include <chrono>

Search_control search_control;

u64 nodes_root;
std::int64_t time_start;
std::uint8_t best_from;
std::uint8_t best_to;
u64 path_keys[ply_slots];

u64 nodes_searched;
u64 positions_visited;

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
