#include "search/search_thread.h"

#include <algorithm>

namespace {
// Not constinit: the browser build's C++ library gives its vector (the limits' searchmoves) no
// constant constructor. Nothing reads a record before main().
Search_thread main_record {};
} // namespace

#if defined(__wasm__) && !defined(__EMSCRIPTEN_PTHREADS__)
Board_thread* const thread_record = &main_record;

// The build offers one thread (search/thread_limit_web.cpp), so the pool never starts a helper
// that would ask for a record of its own.
void use_search_thread(Search_thread&) { }
#else
// Constant-initialised, so every thread starts out pointing at the main record until it takes
// its own, and no access pays for a thread_local's initialisation check.
constinit thread_local Board_thread* thread_record = &main_record;

void use_search_thread(Search_thread& record) { thread_record = &record; }
#endif

Search_thread& main_search_thread() { return main_record; }

void reset_search_control(const Search_limits& limits)
{
    Search_thread& thread = search_thread();
    Search_control& control = thread.search_control;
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
    thread.search_limits = limits;
    thread.search_limits.multipv = std::clamp(limits.multipv, 1, max_root_lines);
    thread.nodes_root = 0;
    for (int i = 0; i < ply_slots; ++i) thread.path_keys[i] = static_cast<u64>(i);
    thread.path_keys[0] = thread.bitboard.hash_key;
}
