#include "search/alpha_beta.h"

#include "board/board.h"
#include "board/game_history.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/score.h"
#include "board/side.h"
#include "eval/evaluate.h"
#include "hash/hash.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "search/memory.h"
#include "search/move_picker.h"
#include "search/quiescence.h"
#include "search/search_thread.h"
#include "search/stop_rule.h"
#include "search/tablebase_probe.h"

bool is_repetition(const Search_thread& thread, std::uint8_t ply)
{
    const u64 key = thread.path_keys[ply];
    // Deep in the tree only the search path counts; near the root only the game before it.
    if (ply > 3) {
        for (int k = ply - 4; k >= 0; k -= 2)
            if (thread.path_keys[k] == key) return true;
        return false;
    }
    for (int k = history_count + ply - 4; k >= 0; k -= 2)
        if (history_keys[k] == key) return true;
    return false;
}

namespace {

template <Colour us>
std::int32_t look_hash_score(
    u64 key, std::uint8_t ply, std::uint8_t depth_max, std::int32_t alpha, std::int32_t beta)
{
    if constexpr (us == white)
        return hash_table.look_hash_score_white(key, ply, depth_max, alpha, beta);
    else
        return hash_table.look_hash_score_black(key, ply, depth_max, alpha, beta);
}

// Once a stop is pending the scores coming up are meaningless, and a stored one would poison
// the next search.
void store(const Search_control& control, std::uint8_t depth, const Move_list& list,
    std::uint8_t index, u64 key, std::int32_t score, std::uint8_t type)
{
    if (control.stop_search != 0) return;
    hash_table.save_best_hash(depth, list, index, key, score, type);
}

// A material balance far short of the node's other bound: trust a quiescence search that
// confirms it.
template <Colour us>
std::int32_t razoring(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t rem, std::int32_t material, std::int32_t& estimate)
{
    constexpr int sign = Side<us>::sign;
    const std::int32_t other_bound = cut_bound<us>(alpha, beta);
    const std::int32_t r = other_bound - sign * razor_margin[rem];
    if (!better<us>(r, material)) return no_score;
    const std::int32_t q = quiescence<us>(thread, alpha, beta, ply, 0);
    if (better<us>(r, q)) return q;
    estimate = q;
    return no_score;
}

// A position already well past the other bound: its static score is taken as the result.
template <Colour us>
std::int32_t static_futility(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t rem, std::int32_t material, std::int32_t estimate)
{
    constexpr int sign = Side<us>::sign;
    const std::int32_t other_bound = cut_bound<us>(alpha, beta);
    const std::int32_t f = other_bound + sign * futility_margin[rem];
    if (!reaches<us>(estimate, f)) return no_score;
    const std::int32_t e = evaluate(thread) + material;
    return reaches<us>(e, f) ? e : no_score;
}

// The steps that may end a node off the principal variation before its moves: the table's
// score, then, near the horizon and out of check, razoring and static futility.
template <Colour us>
std::int32_t prune(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::uint8_t in_check, u64 node_key)
{
    const std::int32_t s = look_hash_score<us>(node_key, ply, depth_max, alpha, beta);
    if (s != no_score) return s;
    const auto rem = static_cast<std::uint8_t>(depth_max - ply);
    if (rem >= 4 || in_check) return no_score;
    const std::int32_t material = material_balance(thread.bitboard);
    std::int32_t estimate = material;
    const std::int32_t r = razoring<us>(thread, alpha, beta, ply, rem, material, estimate);
    if (r != no_score) return r;
    return static_futility<us>(thread, alpha, beta, rem, material, estimate);
}

bool null_move_tried(const Search_control& control, std::uint8_t depth_max, std::uint8_t ply,
    std::int32_t last_kind, std::uint8_t pv_node, std::uint8_t in_check, std::uint8_t null_done)
{
    return control.null_move_allowed == 1 && null_done == 0 && depth_max > 3 && depth_max - ply >= 2
        && pv_node == 0 && last_kind != capture && in_check == 0;
}

u64 key_after_pass(const Board& bitboard)
{
    u64 key = bitboard.hash_key ^ key_white_move;
    if (bitboard.taking_passage_yes)
        key ^= taking_passage_term(bitboard.taking_passage_x, bitboard.taking_passage_y);
    return key;
}

// A pass on the board: the side to move changes and en passant lapses, the key following by
// hand. The board is given back as it was, with the node's key, on every way out.
template <Colour us> class Pass {
public:
    explicit Pass(Board& board, u64 node_key)
        : bitboard(board)
        , passage_yes(bitboard.taking_passage_yes)
        , passage_x(bitboard.taking_passage_x)
        , passage_y(bitboard.taking_passage_y)
        , key(node_key)
    {
        bitboard.hash_key = key_after_pass(bitboard);
        bitboard.colour_move = opposite(us);
        bitboard.taking_passage_yes = 0;
        bitboard.taking_passage_x = 0;
        bitboard.taking_passage_y = 0;
    }
    ~Pass()
    {
        bitboard.colour_move = us;
        bitboard.taking_passage_yes = passage_yes;
        bitboard.taking_passage_x = passage_x;
        bitboard.taking_passage_y = passage_y;
        bitboard.hash_key = key;
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

private:
    Board& bitboard;
    const std::uint8_t passage_yes, passage_x, passage_y;
    const u64 key;
};

// The opponent's reply to a pass, three plies short, on the null window at the side's own
// bound. Moves made under a null move are not counted.
template <Colour us>
std::int32_t search_pass(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, u64 node_key)
{
    Search_control& control = thread.search_control;
    const Pass<us> pass(thread.bitboard, node_key);
    // The repetition test of the next node compares this key, not one an earlier sibling left.
    thread.path_keys[ply + 1] = thread.bitboard.hash_key;
    const u64 nodes_before = control.nodes;
    const Window w = own_null_window<us>(alpha, beta);
    const std::int32_t s = alpha_beta<opposite(us)>(thread, w.alpha, w.beta,
        static_cast<std::uint8_t>(depth_max - 3), static_cast<std::uint8_t>(ply + 1), last_kind, 0,
        0, 1);
    control.nodes = nodes_before;
    return s;
}

// The node's other bound when a pass already reaches it (confirmed by a reduced search of the
// real position when deep enough to afford one), else no_score.
template <Colour us>
std::int32_t null_move_search(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, u64 node_key)
{
    const std::int32_t other_bound = cut_bound<us>(alpha, beta);
    const std::int32_t s
        = search_pass<us>(thread, alpha, beta, depth_max, ply, last_kind, node_key);
    if (!reaches<us>(s, other_bound)) return no_score;
    if (depth_max - ply < 6) return other_bound;

    const Window verify = other_null_window<us>(alpha, beta);
    const std::int32_t v = alpha_beta<us>(thread, verify.alpha, verify.beta,
        static_cast<std::uint8_t>(depth_max - 5), ply, last_kind, 0, 0, 1);
    return reaches<us>(v, other_bound) ? other_bound : no_score;
}

template <Colour us>
std::int32_t null_move(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done, u64 node_key)
{
    if (!null_move_tried(
            thread.search_control, depth_max, ply, last_kind, pv_node, in_check, null_done))
        return no_score;
    return null_move_search<us>(thread, alpha, beta, depth_max, ply, last_kind, node_key);
}

// One ply less for a quiet, non-checking, non-killer move late in the list, away from the
// horizon and out of check.
bool late_move_reducible(const Search_thread& thread, int kind, int index, Move move,
    std::uint8_t ply, bool gives_check, std::uint8_t in_check, std::uint8_t d)
{
    return kind != capture && !is_promotion(kind) && index > 0 && move != thread.killer_1[ply]
        && move != thread.killer_2[ply] && !gives_check && in_check == 0 && d - ply >= 3;
}

// The child of a legal move just made: counted, marked on the line, extended by a check, given
// the key and the path it reads, and searched.
template <Colour us>
std::int32_t search_legal_move(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, const Move_list& list, std::uint8_t index,
    std::uint8_t pv_node, std::uint8_t in_check, std::uint8_t null_done)
{
    Search_control& control = thread.search_control;
    const Move move = list.move[index];
    ++control.nodes;
    ++control.positions_visited;
    if (pv_node) thread.current_line.pv_move[ply] = move;

    const bool gives_check = king_attacked<opposite(us)>() != 0;
    const auto d = static_cast<std::uint8_t>(depth_max + (gives_check ? 1 : 0));
    // A child at the horizon goes straight to the quiescence search, which reads neither the key
    // nor the path: only a full-width child needs them.
    if (d > ply + 1) {
        update_hash_key(us, list, index, thread.undo_stack[ply]);
        thread.path_keys[ply + 1] = thread.bitboard.hash_key;
    }
    const int kind = move_kind(move);
    const Child_search child { d, ply, kind, gives_check, pv_node, null_done,
        pv_node != 0 && index == 0,
        late_move_reducible(thread, kind, index, move, ply, gives_check, in_check, d) };
    return search_child<us>(thread, alpha, beta, child);
}

// Checkmate (scored by the distance from the root, nearer mates weighing more) or stalemate.
template <Colour us>
std::int32_t no_legal_move(Search_thread& thread, std::uint8_t ply, std::uint8_t pv_node)
{
    const std::int32_t s
        = king_attacked<us>() != 0 ? -Side<us>::sign * (mate_score - mate_ply_step * ply) : 0;
    if (pv_node) pv_close(thread, ply, s);
    return s;
}

template <Colour us>
std::int32_t alpha_beta_node(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done)
{
    Search_control& control = thread.search_control;
    Board& bitboard = thread.bitboard;
    std::int32_t& own_bound = moving_bound<us>(alpha, beta);
    const std::int32_t& other_bound = cut_bound<us>(alpha, beta);

    // Once stopped, nothing searched any more can count: every node returns at once.
    if (control.stop_search == 1) return 0;
    // Only White full-width nodes poll; the cadence was set for them, and Black nodes lie between.
    if constexpr (us == white) poll_input(thread);
    if (ply >= max_ply) return score_at_ply_bound(thread, ply, pv_node);
    if (ply >= depth_max) return quiescence<us>(thread, alpha, beta, ply, pv_node);
    if (is_repetition(thread, ply)) {
        if (pv_node) pv_close(thread, ply, 0);
        return 0;
    }

    const u64 node_key = bitboard.hash_key;
    const auto rem = static_cast<std::uint8_t>(depth_max - ply);
    const std::int32_t table
        = probe_tablebases<us>(thread, alpha, beta, ply, rem, node_key, pv_node);
    if (table != no_score) return table;
    const bool try_null
        = null_move_tried(control, depth_max, ply, last_kind, pv_node, in_check, null_done);
    // The pass's entry is fetched alongside the node's own.
    if (Hash::can_prefetch && try_null) hash_table.prefetch(key_after_pass(bitboard));
    if (!pv_node) {
        const std::int32_t s = prune<us>(thread, alpha, beta, depth_max, ply, in_check, node_key);
        if (s != no_score) return s;
    }
    // Children short of the horizon are full-width nodes, which look into the table.
    const bool children_probe = Hash::can_prefetch && rem >= 2;
    Move_list& list = thread.move_lists[ply];
    Move_picker<us> picker(thread, list, ply, node_key, children_probe);
    if (try_null) {
        const std::int32_t s
            = null_move_search<us>(thread, alpha, beta, depth_max, ply, last_kind, node_key);
        if (s != no_score) return s;
    }

    std::int32_t best = -Side<us>::sign * infinite_score;
    bool legal_found = false;
    bool bound_moved = false;
    std::uint8_t best_index = 0;
    PV_line local;
    const King_exposure exposure = king_exposure<us>();
    for (int i = picker.next(); i >= 0; i = picker.next()) {
        const auto index = static_cast<std::uint8_t>(i);
        const Move move = list.move[i];
        make_move<us>(ply, list, index);
        if (exposure.move_may_expose(move) && king_attacked<us>() != 0) {
            unmake_move<us>(ply, list, index);
            continue;
        }
        legal_found = true;
        const std::int32_t s = search_legal_move<us>(
            thread, alpha, beta, depth_max, ply, list, index, pv_node, in_check, null_done);
        unmake_move<us>(ply, list, index);
        bitboard.hash_key = node_key;
        if (control.stop_search == 1) return 0;

        if (!better<us>(s, best)) continue;
        best = s;
        best_index = index;
        if (!better<us>(s, own_bound)) continue;
        if (reaches<us>(s, other_bound)) {
            if (move_kind(move) != capture) save_killer(thread, list, index, ply);
            store(control, rem, list, index, node_key, s, hash_cut);
            return s;
        }
        own_bound = s;
        bound_moved = true;
        if (pv_node) pv_save(thread, local);
    }

    if (!legal_found) return no_legal_move<us>(thread, ply, pv_node);
    // Once the bound has moved it moves with the best score, so the best move is the one that
    // moved it last and its score is exact.
    if (bound_moved && pv_node) pv_restore(thread, local);
    store(control, rem, list, best_index, node_key, best, bound_moved ? hash_exact : hash_all);
    return best;
}

} // namespace

std::int32_t alpha_beta_white(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done)
{
    return alpha_beta_node<white>(
        thread, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done);
}

std::int32_t alpha_beta_black(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done)
{
    return alpha_beta_node<black>(
        thread, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done);
}

std::int32_t null_move_white(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done, u64 node_key)
{
    return null_move<white>(
        thread, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done, node_key);
}

std::int32_t null_move_black(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done, u64 node_key)
{
    return null_move<black>(
        thread, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done, node_key);
}
