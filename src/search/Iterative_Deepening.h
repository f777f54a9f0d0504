#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"

extern constinit QUILL_PER_THREAD std::int32_t test_eval;
extern constinit QUILL_PER_THREAD u64 root_hash_key;

// The deepest iteration any search runs: "go infinite" and the time controls search up to it.
inline constexpr std::uint8_t max_search_depth = 50;

// The soft time limit of a search that has none: it runs to its depth limit or a stop, and
// (its hard limit 15 times this, below 0) no iteration is cut for time.
inline constexpr double no_time_limit = -1;

// What a GUI may ask beyond a depth and a soft time: a hard limit on the whole search's time,
// a number of positions, and analysis that answers only after "stop".
struct Search_limits {
    double hard_limit = -1; // seconds from the start of the search; below 0: none
    u64 positions = 0; // 0: none
    bool wait_for_stop = false;
    // How many root lines each iteration reports, best first.
    int multipv = 1;
    // Below full strength: the level, on the scale of UCI_Elo; 0 plays the best move found.
    int weaker_elo = 0;
    // "go ponder": searches without limits until "ponderhit" or "stop".
    bool ponder = false;
    // "go searchmoves": the root searches only these of its legal moves, named as in a
    // "position" command; none of them legal, or none given: every move.
    std::vector<std::string> searchmoves;
};

// What a "go" sets up before its first iteration: the material count and its balance, the root
// key, the limits, the root's moves and a best line led by the first legal move. A time limit
// of -1 means none.
void prepare_search(double time_limit, const Search_limits& limits = {});

// Runs one "go": iterations, "info" after each, then "bestmove".
void iterative_deepening(
    std::uint8_t depth_limit, double time_limit, const Search_limits& limits = {});
// A helper's search (search/threads.h): the same iterations on its own copy of the position,
// silent, until the main thread stops it or the deepest iteration is done.
struct Helper_search;
void helper_deepening(const Helper_search& search, int helper);

// The nodes the helpers counted since the main thread's iteration began; 0 on a helper.
struct Search_control;
u64 helper_nodes_in_iteration(const Search_control& control);

void Test_Deepening(std::int32_t eval, u64 key);
void test_best_move(u64 key);
