#include "search/root.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "board/board.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/score.h"
#include "board/side.h"
#include "hash/hash.h"
#include "movegen/check.h"
#include "search/alpha_beta.h"
#include "search/control.h"
#include "search/memory.h"
#include "search/search_thread.h"
#include "search/stop_rule.h"
#include "uci/reports.h"

namespace {

// A root move just made and legal: counted and announced, given its key, and searched with the
// full window that keeps the root's bound and opens the other end.
template <Colour us>
std::int32_t search_root_move(Search_thread& thread, const Move_list& list, std::uint8_t index,
    std::uint8_t depth, std::int32_t bound, std::uint8_t n, bool full_window_first)
{
    Search_control& control = thread.search_control;
    Board& bitboard = thread.bitboard;
    const Move move = list.move[index];
    ++control.nodes_root;
    ++control.positions_visited;
    if (control.is_main_thread()) print_currmove(n, index, depth);
    thread.current_line.pv_move[0] = move;
    update_hash_key(us, list, index, thread.undo_stack[0]);
    hash_table.prefetch(bitboard.hash_key);
    thread.path_keys[1] = bitboard.hash_key;

    const bool gives_check = king_attacked<opposite(us)>() != 0;
    const auto d = static_cast<std::uint8_t>(depth + (gives_check ? 1 : 0));
    Window full { -infinite_score, infinite_score };
    moving_bound<us>(full.alpha, full.beta) = bound;
    const Child_search child { d, 0, move_kind(move), gives_check, 1, 0, full_window_first, false };
    return search_child<us>(thread, full.alpha, full.beta, child);
}

// The line just searched (in PV_best_point) joins the best lines when it is one of them; false
// when it is not. `score` is exact here: the move was searched with the bound open or searched
// again after beating it.
template <Colour us>
bool keep_root_line(Search_thread& thread, std::int32_t score, Move move, int wanted)
{
    int place = thread.root_line_count;
    while (place > 0 && better<us>(score, thread.root_lines[place - 1].score_move)) --place;
    if (place >= wanted) return false;
    const int last = std::min(thread.root_line_count, wanted - 1);
    for (int j = last; j > place; --j) thread.root_lines[j] = thread.root_lines[j - 1];
    PV_line& line = thread.root_lines[place];
    pv_save(thread, line);
    // A line cut short by the table still starts with its own move.
    if (line.pv_length == 0 || line.pv_move[0] != move) {
        line.pv_move[0] = move;
        line.pv_length = 1;
    }
    line.score_move = score;
    if (thread.root_line_count < wanted) ++thread.root_line_count;
    assert(wanted <= max_root_lines && thread.root_line_count <= wanted);
    assert(std::is_sorted(thread.root_lines, thread.root_lines + thread.root_line_count,
        [](const PV_line& a, const PV_line& b) { return better<us>(a.score_move, b.score_move); }));
    return true;
}

// Where an iteration over the root's moves stands: the best score and move so far, the bound
// the next move is searched against (White's is alpha, raised; Black's is beta, lowered; the
// other end stays open), and the best line once a move has moved the bound.
struct Root_progress {
    std::int32_t best;
    std::int32_t bound;
    std::uint8_t best_index = 0;
    bool pv_changed = false;
    PV_line line {};
};

// A root move searched to the end takes its place: the best move when it beats the others, its
// line the best when it beats the bound, and one of the best lines when several are wanted, the
// bound then being the last of them.
template <Colour us>
void settle_root_move(
    Search_thread& thread, Root_progress& root, std::int32_t score, std::uint8_t index, int wanted)
{
    const Move move = thread.search_control.root_list.move[index];
    if (better<us>(score, root.best)) {
        root.best = score;
        root.best_index = index;
        thread.best_from = static_cast<std::uint8_t>(move_from(move));
        thread.best_to = static_cast<std::uint8_t>(move_to(move));
        if (better<us>(score, root.bound)) {
            if (wanted == 1) root.bound = score;
            root.pv_changed = true;
            pv_save(thread, root.line);
            if (score != root.line.score_move) std::printf("ERROR %s value \n", Side<us>::name);
        }
    }
    if (wanted > 1 && keep_root_line<us>(thread, score, move, wanted)
        && thread.root_line_count == wanted)
        root.bound = thread.root_lines[wanted - 1].score_move;
}

// Checkmate or stalemate at the root: an empty line.
template <Colour us> std::int32_t no_legal_root_move(Search_thread& thread)
{
    const std::int32_t s = king_attacked<us>() != 0 ? -Side<us>::sign * mate_score : 0;
    thread.PV_best_point.score_move = s;
    thread.PV_best_point.pv_length = 0;
    return s;
}

// The iteration's result once its moves are done or it was stopped: its best line, or the
// previous iteration's when it was cut before any move was searched to the end.
std::int32_t finish_root_iteration(Search_thread& thread, const Root_progress& root,
    const PV_line& previous, std::uint8_t depth, u64 node_key)
{
    const Search_control& control = thread.search_control;
    if (root.pv_changed) {
        pv_restore(thread, root.line);
    } else if (control.stop_search == 1) {
        pv_restore(thread, previous);
        return previous.score_move;
    }
    if (control.stop_search != 1)
        hash_table.save_best_hash(
            depth, control.root_list, root.best_index, node_key, root.best, hash_all);
    return root.best;
}

template <Colour us> std::int32_t root_search_node(Search_thread& thread, std::uint8_t depth)
{
    Board& bitboard = thread.bitboard;
    constexpr int sign = Side<us>::sign;
    constexpr std::int32_t illegal_key = -sign * mate_score;
    Search_control& control = thread.search_control;

    if (control.stop_search == 1) return 0;

    const u64 node_key = bitboard.hash_key;
    Root_progress root { -sign * infinite_score, -sign * infinite_score };
    bool legal_found = false;
    std::uint8_t n = 1;

    // With several lines wanted the bound is the last line's score: a move that cannot beat it
    // is not among them.
    const int wanted = thread.search_limits.multipv;
    thread.root_line_count = 0;

    Move_list& list = control.root_list;
    sort_captures(list);
    int result = 0;
    hash_table.look_hash_move(list, node_key, result);

    Test_bitboard snapshot;
    save_test_bitboard(snapshot);
    control.null_move_allowed = 1;

    // The line of the previous iteration, for a stop that cuts this one before any move is done.
    PV_line previous;
    pv_save(thread, previous);

    for (int i = 0; i < list.move_count; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        make_move<us>(0, list, index);
        if (king_attacked<us>() != 0) {
            unmake_move<us>(0, list, index);
            list.sort_key[i] = illegal_key;
            continue;
        }
        legal_found = true;
        // Each of the first `wanted` lines needs an exact score, so each is searched in full.
        const bool full_window_first = i == 0 || (wanted > 1 && thread.root_line_count < wanted);
        const std::int32_t s
            = search_root_move<us>(thread, list, index, depth, root.bound, n, full_window_first);
        unmake_move<us>(0, list, index);
        list.sort_key[i] = s;
        bitboard.hash_key = node_key;

        // A move whose search ended under a stop has a meaningless score: it must not take
        // the place of a move searched to the end.
        if (control.stop_search == 1) break;
        settle_root_move<us>(thread, root, s, index, wanted);
        ++n;
        if (control.is_main_thread())
            print_root_line(root.best, depth, root.line, us,
                control.iteration_nodes() + helper_nodes_in_iteration(control));
    }

    test_bitboard(snapshot);

    if (!legal_found) return no_legal_root_move<us>(thread);
    return finish_root_iteration(thread, root, previous, depth, node_key);
}

} // namespace

std::int32_t root_search_white(std::uint8_t depth)
{
    return root_search_node<white>(search_thread(), depth);
}

std::int32_t root_search_black(std::uint8_t depth)
{
    return root_search_node<black>(search_thread(), depth);
}
