#include "search/Iterative_Deepening.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "board/board.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/side.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "search/control.h"
#include "search/memory.h"
#include "search/root.h"
#include "search/search_thread.h"
#include "search/stop_rule.h"
#include "search/strength.h"
#include "search/tablebase_probe.h"
#include "search/threads.h"
#include "uci/reports.h"

namespace {

template <Colour us> bool is_legal(const Move_list& list, int i)
{
    const auto index = static_cast<std::uint8_t>(i);
    make_move<us>(0, list, index);
    const bool legal = king_attacked<us>() == 0;
    unmake_move<us>(0, list, index);
    return legal;
}

// The first legal move in generation order, or no_move.
template <Colour us> Move first_legal_move(const Move_list& list)
{
    for (int i = 0; i < list.move_count; ++i)
        if (is_legal<us>(list, i)) return list.move[i];
    return no_move;
}

// Keeps the wanted legal moves in their generation order, captures still ahead of the rest.
template <Colour us> void keep_searchmoves(Move_list& list, const std::vector<Move>& wanted)
{
    Move_list kept;
    kept.move_count = 0;
    kept.capture_count = 0;
    for (int i = 0; i < list.move_count; ++i) {
        const bool is_wanted
            = std::find(wanted.begin(), wanted.end(), list.move[i]) != wanted.end();
        if (!is_wanted || !is_legal<us>(list, i)) continue;
        kept.move[kept.move_count] = list.move[i];
        kept.sort_key[kept.move_count] = list.sort_key[i];
        ++kept.move_count;
        if (i < list.capture_count) ++kept.capture_count;
    }
    if (kept.move_count > 0) list = kept;
}

// "bestmove" must name a move of this position even when no iteration completes, never one
// left over from an earlier search: start from an empty line led by the first legal move.
void reset_best_line(Search_thread& thread, Move first)
{
    thread.PV_best_point.pv_move[0] = first;
    thread.PV_best_point.pv_length = 0;
    thread.PV_best_point.score_move = 0;
    thread.best_from = static_cast<std::uint8_t>(move_from(first));
    thread.best_to = static_cast<std::uint8_t>(move_to(first));
}

template <Colour us> void prepare_root_list(Search_thread& thread)
{
    Move_list& list = thread.search_control.root_list;
    const std::vector<Move>& searchmoves = thread.search_limits.searchmoves;
    generate_captures<us>(list);
    generate_quiet<us>(list);
    if (!searchmoves.empty()) keep_searchmoves<us>(list, searchmoves);
    reset_best_line(thread, first_legal_move<us>(list));
}

std::int32_t search_root(const Board& bitboard, std::uint8_t d)
{
    return with_side_to_move(bitboard, [&](auto us) { return root_search<us>(d); });
}

// A helper's iteration leaves no report, only its counts, published for the main thread's.
void publish_iteration(const Search_control& control)
{
    publish_helper_counts(
        control.thread_index, control.total_nodes(), control.positions_visited, control.tbhits);
}

// The main thread's report of the iteration to depth d, which began at time_start; returns how
// long it took, in seconds and never less than 0.01, so that the nodes-per-second figure stays
// finite.
double report_iteration(
    const Search_thread& thread, std::uint8_t d, std::int32_t score, std::uint8_t& mate_found)
{
    double elapsed = static_cast<double>(clock_ms() - time_start) / 1000;
    if (elapsed < 0.01) elapsed = 0.01;
    const u64 own_nodes = thread.search_control.iteration_nodes();
    nodes_searched += own_nodes;
    const u64 iteration_nodes = own_nodes + helper_nodes_in_iteration(thread.search_control);
    Test_Deepening(thread.test_eval, thread.root_hash_key);
    if (thread.search_limits.multipv > 1)
        print_lines_info(iteration_nodes, d, elapsed, mate_found);
    else
        print_info(iteration_nodes, d, score, elapsed, mate_found);
    return elapsed;
}

// One iteration to depth d: on the main thread timed and reported (the time it took is
// returned), on a helper counted.
double search_iteration(Search_thread& thread, std::uint8_t d, std::uint8_t& mate_found)
{
    Search_control& control = thread.search_control;
    reset_search_memory(thread);
    control.begin_iteration();
    if (!control.is_main_thread()) {
        search_root(thread.bitboard, d);
        publish_iteration(control);
        return 0;
    }
    if (helpers_searching()) control.helper_nodes_at_start = helper_nodes();
    time_start = clock_ms();
    const std::int32_t score = search_root(thread.bitboard, d);
    return report_iteration(thread, d, score, mate_found);
}

// After the iteration to depth d: the depth limit is reached, or the iteration took longer than
// the soft limit (its own duration alone counts, and never before depth 4). A search that ponders
// has no limit yet: it runs on to the deepest iteration or its stop.
bool is_last_iteration(const Search_thread& thread, std::uint8_t d, double elapsed)
{
    const Search_limits& limits = thread.search_limits;
    if (thread.search_control.pondering != 0) return false;
    if (limits.time_limit != no_time_limit && elapsed > limits.time_limit && d >= 4) return true;
    return d >= limits.depth_limit;
}

} // namespace

void prepare_search(const Search_limits& limits, int thread_index)
{
    Search_thread& thread = search_thread();
    reset_material_values();
    thread.test_eval = material_balance();
    compute_hash_key();
    thread.root_hash_key = thread.bitboard.hash_key;
    begin_search(thread, limits, thread_index);
    // The helpers search the moves the main thread kept.
    if (thread.search_control.is_main_thread()) keep_tablebase_root_moves(thread);
    if (!limits.ponder) arm_limits(thread, clock_ms());
    note_tablebase_root(thread);
    with_side_to_move(thread.bitboard, [&](auto us) { prepare_root_list<us>(thread); });
}

namespace {

// Helpers skip iterations in the well-known pattern, each its own: they spread over the depths
// around the main thread's rather than all search the same tree a step behind it.
constexpr int skip_size[20] = { 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4 };
constexpr int skip_phase[20] = { 0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7 };

bool helper_skips(int helper, int depth)
{
    const int i = (helper - 1) % 20;
    return (depth + skip_phase[i]) / skip_size[i] % 2 != 0;
}

// Every thread's iterations. A helper skips depths in its own pattern and stops only when the
// main thread stops it; the main thread ends at its limits and keeps what its weaker level
// needs.
void deepen(Search_thread& thread)
{
    Search_control& control = thread.search_control;
    if (thread.search_limits.depth_limit == 0) return;
    const int helper = control.thread_index;
    const bool main_thread = control.is_main_thread();
    std::uint8_t mate_found = 0;
    for (std::uint8_t d = 1; mate_found == 0 && d <= max_search_depth && control.stop_search == 0;
         ++d) {
        if (!main_thread && helpers_told_to_stop()) break;
        if (!main_thread && helper_skips(helper, d)) continue;
        const double elapsed = search_iteration(thread, d, mate_found);
        if (!main_thread) continue;
        if (control.stop_search == 0) {
            control.completed_depth = d;
            if (thread.search_limits.weaker_elo != 0) remember_completed_lines();
        }
        if (is_last_iteration(thread, d, elapsed)) break;
    }
}

void helper_deepening(const Helper_search& search, int helper)
{
    Search_thread& thread = search_thread();
    thread.bitboard = search.board;
    Search_limits limits;
    limits.searchmoves = search.searchmoves;
    limits.depth_limit = max_search_depth;
    prepare_search(limits, helper);
    start_helper_polls(thread);
    deepen(thread);
}

// A weaker level keeps the one thread it was calibrated with.
bool start_helpers_for(Search_thread& thread)
{
    const Search_limits& limits = thread.search_limits;
    if (limits.weaker_elo != 0 || thread_count() == 1) return false;
    share_positions_limit(thread);
    return start_helpers({ thread.bitboard, limits.searchmoves }, helper_deepening);
}

} // namespace

void iterative_deepening(const Search_limits& limits)
{
    Search_thread& thread = search_thread();
    prepare_search(limits);
    Search_control& control = thread.search_control;
    const Search_limits& own = thread.search_limits;
    const bool helpers = start_helpers_for(thread);
    deepen(thread);

    // The helpers' work ends with the main thread's: what remains is waiting for the GUI.
    if (helpers) tell_helpers_to_stop();
    if (own.infinite || control.pondering != 0) wait_for_stop(thread);
    if (own.weaker_elo != 0) {
        wait_out_thinking_time(thread);
        choose_weaker_line(own.weaker_elo);
    }
    print_bestmove();
    test_best_move(thread.root_hash_key);
    if (helpers) wait_for_helpers();
}

void Test_Deepening(std::int32_t eval, u64 key)
{
    const Board& bitboard = board_thread().bitboard;
    if (eval != material_balance())
        std::fputs("ERROR test_eval != bitboard->eval(in Iterative_Deepening)\n", stdout);
    if (key != bitboard.hash_key)
        std::fputs("\nERROR HESH Test_Deepening(in Iterative_Deepening) \n", stdout);
}

void test_best_move(u64 key)
{
    const Search_thread& thread = search_thread();
    if (key != thread.bitboard.hash_key)
        std::fputs("\nERROR HESH Test_Deepening(in Iterative_Deepening) \n", stdout);
    const Move best = thread.PV_best_point.pv_move[0];
    if (move_from(best) != thread.best_from)
        std::fputs("ERROR from(in Iterative_Deepening)\n", stdout);
    if (move_to(best) != thread.best_to) std::fputs("ERROR to(in Iterative_Deepening)\n", stdout);
}
