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

void begin_search(Search_thread& thread, const Search_limits& limits, int thread_index)
{
    Search_control& control = thread.search_control;
    control = Search_control {};
    control.null_move_allowed = 1;
    control.pondering = limits.ponder ? 1 : 0;
    control.thread_index = thread_index;
    thread.search_limits = limits;
    thread.search_limits.multipv = std::clamp(limits.multipv, 1, max_root_lines);
    for (int i = 0; i < ply_slots; ++i) thread.path_keys[i] = static_cast<u64>(i);
    thread.path_keys[0] = thread.bitboard.hash_key;
}
