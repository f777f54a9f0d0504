#include "search/alpha_beta.h"

#include "board/board.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/score.h"
#include "board/side.h"
#include "eval/evaluate.h"
#include "hash/hash.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "search/memory.h"
#include "search/quiescence.h"
#include "uci/input.h"
#include "uci/position.h"

Move_list move_lists[ply_slots];

bool is_repetition(std::uint8_t ply)
{
    const u64 key = path_keys[ply];
    // Deep in the tree only the search path counts; near the root only the game before it.
    if (ply > 3) {
        for (int k = ply - 4; k >= 0; k -= 2)
            if (path_keys[k] == key) return true;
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

void prefetch_child(Colour us, Move move) { hash_table.prefetch(key_after_estimate(us, move)); }

template <Colour us> void prefetch_children(const Move_list& list, int first, int end)
{
    for (int i = first; i < end && i < list.move_count; ++i) prefetch_child(us, list.move[i]);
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
std::int32_t razoring(std::int32_t alpha, std::int32_t beta, std::uint8_t ply, std::uint8_t rem,
    std::int32_t material, std::int32_t& estimate)
{
    constexpr int sign = Side<us>::sign;
    const std::int32_t other_bound = cut_bound<us>(alpha, beta);
    const std::int32_t r = other_bound - sign * razor_margin[rem];
    if (!better<us>(r, material)) return no_score;
    const std::int32_t q = quiescence<us>(alpha, beta, ply, 0);
    if (better<us>(r, q)) return q;
    estimate = q;
    return no_score;
}

// A position already well past the other bound: its static score is taken as the result.
template <Colour us>
std::int32_t static_futility(std::int32_t alpha, std::int32_t beta, std::uint8_t rem,
    std::int32_t material, std::int32_t estimate)
{
    constexpr int sign = Side<us>::sign;
    const std::int32_t other_bound = cut_bound<us>(alpha, beta);
    const std::int32_t f = other_bound + sign * futility_margin[rem];
    if (!reaches<us>(estimate, f)) return no_score;
    const std::int32_t e = evaluate() + material;
    return reaches<us>(e, f) ? e : no_score;
}

bool null_move_tried(const Search_control& control, std::uint8_t depth_max, std::uint8_t ply,
    std::int32_t last_kind, std::uint8_t pv_node, std::uint8_t in_check, std::uint8_t null_done)
{
    return control.null_move_allowed == 1 && null_done == 0 && depth_max > 3 && depth_max - ply >= 2
        && pv_node == 0 && last_kind != capture && in_check == 0;
}

u64 key_after_pass()
{
    u64 key = bitboard.hash_key ^ key_white_move;
    if (bitboard.taking_passage_yes)
        key ^= taking_passage_term(bitboard.taking_passage_x, bitboard.taking_passage_y);
    return key;
}

template <Colour us>
std::int32_t null_move(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done, u64 node_key)
{
    constexpr Colour them = opposite(us);
    const int rem = depth_max - ply;
    if (!null_move_tried(control, depth_max, ply, last_kind, pv_node, in_check, null_done))
        return no_score;

    // Pass: the side to move changes and en passant lapses; the key follows by hand.
    const std::uint8_t passage_yes = bitboard.taking_passage_yes;
    const std::uint8_t passage_x = bitboard.taking_passage_x;
    const std::uint8_t passage_y = bitboard.taking_passage_y;
    bitboard.hash_key = key_after_pass();
    bitboard.colour_move = them;
    bitboard.taking_passage_yes = 0;
    bitboard.taking_passage_x = 0;
    bitboard.taking_passage_y = 0;
    // The repetition test of the next node compares this key, not one an earlier sibling left.
    path_keys[ply + 1] = bitboard.hash_key;

    // Moves made under a null move are not counted.
    const u64 nodes_before = control.nodes;
    const Window pass = own_null_window<us>(alpha, beta);
    const std::int32_t s
        = alpha_beta<them>(control, pass.alpha, pass.beta, static_cast<std::uint8_t>(depth_max - 3),
            static_cast<std::uint8_t>(ply + 1), last_kind, 0, 0, 1);
    control.nodes = nodes_before;
    bitboard.colour_move = us;
    bitboard.taking_passage_yes = passage_yes;
    bitboard.taking_passage_x = passage_x;
    bitboard.taking_passage_y = passage_y;
    bitboard.hash_key = node_key;

    const std::int32_t other_bound = cut_bound<us>(alpha, beta);
    if (!reaches<us>(s, other_bound)) return no_score;
    if (rem < 6) return other_bound;

    // Deep enough to afford a reduced search of the real position before trusting the pass.
    const Window verify = other_null_window<us>(alpha, beta);
    const std::int32_t v = alpha_beta<us>(control, verify.alpha, verify.beta,
        static_cast<std::uint8_t>(depth_max - 5), ply, last_kind, 0, 0, 1);
    return reaches<us>(v, other_bound) ? other_bound : no_score;
}

// The move list of the ply: hash move, then (with a capture first) the best capture, the
// killers, the other captures by key, the quiet moves in generation order.
//
// Without a hash move to put in front, a capture worth taking first leads the list whatever
// the quiet moves are, and most nodes cut off on it. Such a list is left at that first capture
// (the result is true) and finish_ordering completes it if the capture does not cut off: the
// sort's later passes touch only the captures, the quiet moves go after them, and nothing the
// first capture's search does reaches this ply's killers or list, so the list comes out as if it
// had been ordered in one go.
template <Colour us> bool order_moves(Move_list& list, std::uint8_t ply, u64 node_key)
{
    generate_captures<us>(list);
    // A missing table takes the full path, whose probe ends the program with its message.
    const bool no_hash_move
        = hash_table.p_hash_moves != nullptr && hash_table.stored_move(node_key) == no_move;
    if (no_hash_move && list.capture_count != 0) {
        sort_capture_into_place(list, 0);
        if (list.sort_key[0] >= 0) return true;
    }
    generate_quiet<us>(list);
    sort_captures(list);
    const std::uint8_t position = list.capture_count != 0 && list.sort_key[0] >= 0 ? 1 : 0;
    apply_killers(ply, list, position);
    int result = 0;
    hash_table.look_hash_move(list, node_key, result);
    return false;
}

template <Colour us> void finish_ordering(Move_list& list, std::uint8_t ply)
{
    for (int i = 1; i < list.capture_count; ++i) sort_capture_into_place(list, i);
    generate_quiet<us>(list);
    apply_killers(ply, list, 1);
}

// One ply less for a quiet, non-checking, non-killer move late in the list, away from the
// horizon and out of check.
bool late_move_reducible(int kind, int index, Move move, std::uint8_t ply, bool gives_check,
    std::uint8_t in_check, std::uint8_t d)
{
    return kind != capture && !is_promotion(kind) && index > 0 && move != killer_1[ply]
        && move != killer_2[ply] && !gives_check && in_check == 0 && d - ply >= 3;
}

// The child searches of one move: the first move of a principal-variation node with the full
// window; any other with a null window (after a reduced one, when allowed), re-searched with
// the full window when it lands strictly inside it.
template <Colour us>
std::int32_t search_move(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t d, std::uint8_t ply, int index, Move move, std::uint8_t pv_node,
    std::uint8_t in_check, bool gives_check, std::uint8_t null_done)
{
    constexpr Colour them = opposite(us);
    const int kind = move_kind(move);
    const auto child = [&](Window w, int depth, std::uint8_t pv, std::uint8_t check) {
        return alpha_beta<them>(control, w.alpha, w.beta, static_cast<std::uint8_t>(depth),
            static_cast<std::uint8_t>(ply + 1), kind, pv, check, null_done);
    };
    const Window full { alpha, beta };
    const std::uint8_t check = gives_check ? 1 : 0;

    if (pv_node && index == 0) return child(full, d, 1, check);

    const Window narrow = own_null_window<us>(alpha, beta);
    if (late_move_reducible(kind, index, move, ply, gives_check, in_check, d)) {
        const std::int32_t s = child(narrow, d - 1, 0, 0);
        const std::int32_t own_bound = moving_bound<us>(alpha, beta);
        if (!better<us>(s, own_bound)) return s;
    }
    std::int32_t s = child(narrow, d, 0, check);
    if (pv_node && alpha < s && s < beta) s = child(full, d, 1, check);
    return s;
}

template <Colour us>
std::int32_t alpha_beta_node(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done)
{
    constexpr Colour them = opposite(us);
    constexpr int sign = Side<us>::sign;
    std::int32_t& own_bound = moving_bound<us>(alpha, beta);
    const std::int32_t& other_bound = cut_bound<us>(alpha, beta);

    // Once stopped, nothing searched any more can count: every node returns at once.
    if (control.stop_search == 1) return 0;
    // Only White full-width nodes poll; the cadence was set for them, and Black nodes lie between.
    if constexpr (us == white) poll_input(control);
    if (ply >= max_ply) return score_at_ply_bound(ply, pv_node);
    if (ply >= depth_max) return quiescence<us>(alpha, beta, ply, pv_node);

    const u64 node_key = bitboard.hash_key;
    std::int32_t best = -sign * infinite_score;

    if (is_repetition(ply)) {
        if (pv_node) pv_close(ply, 0);
        return 0;
    }

    const std::uint8_t rem = static_cast<std::uint8_t>(depth_max - ply);
    // The pass's entry is fetched alongside the node's own.
    if (null_move_tried(control, depth_max, ply, last_kind, pv_node, in_check, null_done))
        hash_table.prefetch(key_after_pass());
    if (!pv_node) {
        const std::int32_t s = look_hash_score<us>(node_key, ply, depth_max, alpha, beta);
        if (s != no_score) return s;
        if (rem < 4 && !in_check) {
            const std::int32_t material = material_balance();
            std::int32_t estimate = material;
            const std::int32_t r = razoring<us>(alpha, beta, ply, rem, material, estimate);
            if (r != no_score) return r;
            const std::int32_t f = static_futility<us>(alpha, beta, rem, material, estimate);
            if (f != no_score) return f;
        }
    }

    // The hash move will be searched first: its child's entry comes in while the pass is
    // searched and the moves are generated.
    if (rem >= 2) {
        const Move h = hash_table.stored_move(node_key);
        if (h != no_move) prefetch_child(us, h);
    }
    {
        const std::int32_t s = null_move<us>(control, alpha, beta, depth_max, ply, last_kind,
            pv_node, in_check, null_done, node_key);
        if (s != no_score) return s;
    }

    Move_list& list = move_lists[ply];
    const bool ordering_left = order_moves<us>(list, ply, node_key);

    bool legal_found = false;
    bool bound_moved = false;
    std::uint8_t best_index = 0;
    std::uint8_t pv_index = 0;
    PV_line local;
    const King_exposure exposure = king_exposure<us>();
    // Children that look into the table have their entries fetched ahead: the first child's
    // alone, since most cut-offs come from it, then all the others at once, their memory
    // latencies overlapping each other and the searches before them.
    const bool children_probe = rem >= 2;
    if (children_probe) prefetch_children<us>(list, 0, 1);
    for (int i = 0;; ++i) {
        if (i == 1 && ordering_left) finish_ordering<us>(list, ply);
        if (i >= list.move_count) break;
        const auto index = static_cast<std::uint8_t>(i);
        const Move move = list.move[i];
        if (children_probe && i == 1) prefetch_children<us>(list, 1, list.move_count);
        make_move<us>(ply, list, index);
        if (exposure.move_may_expose(move) && king_attacked<us>() != 0) {
            unmake_move<us>(ply, list, index);
            continue;
        }
        ++control.nodes;
        ++positions_visited;
        legal_found = true;
        if (pv_node) current_line.pv_move[ply] = move;

        const bool gives_check = king_attacked<them>() != 0;
        const auto d = static_cast<std::uint8_t>(depth_max + (gives_check ? 1 : 0));
        // A child at the horizon goes straight to the quiescence search, which reads neither
        // the key nor the path: only a full-width child needs them.
        if (d > ply + 1) {
            update_hash_key(us, list, index, undo_stack[ply]);
            path_keys[ply + 1] = bitboard.hash_key;
        }
        const std::int32_t s = search_move<us>(
            control, alpha, beta, d, ply, i, move, pv_node, in_check, gives_check, null_done);

        unmake_move<us>(ply, list, index);
        bitboard.hash_key = node_key;
        if (control.stop_search == 1) return 0;

        if (better<us>(s, best)) {
            if (better<us>(s, own_bound)) {
                if (reaches<us>(s, other_bound)) {
                    if (move_kind(move) != capture) save_killer(list, index, ply);
                    store(control, rem, list, index, node_key, s, hash_cut);
                    return s;
                }
                own_bound = s;
                bound_moved = true;
                pv_index = index;
                if (pv_node) pv_save(local);
            }
            best = s;
            best_index = index;
        }
    }

    if (!legal_found) {
        const std::int32_t s
            = king_attacked<us>() != 0 ? -sign * (mate_score - mate_ply_step * ply) : 0;
        if (pv_node) pv_close(ply, s);
        return s;
    }
    if (bound_moved) {
        if (pv_node) pv_restore(local);
        store(control, rem, list, pv_index, node_key, own_bound, hash_exact);
    } else {
        store(control, rem, list, best_index, node_key, best, hash_all);
    }
    return best;
}

} // namespace

std::int32_t alpha_beta_white(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done)
{
    return alpha_beta_node<white>(
        control, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done);
}

std::int32_t alpha_beta_black(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done)
{
    return alpha_beta_node<black>(
        control, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done);
}

std::int32_t null_move_white(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done, u64 node_key)
{
    return null_move<white>(
        control, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done, node_key);
}

std::int32_t null_move_black(Search_control& control, std::int32_t alpha, std::int32_t beta,
    std::uint8_t depth_max, std::uint8_t ply, std::int32_t last_kind, std::uint8_t pv_node,
    std::uint8_t in_check, std::uint8_t null_done, u64 node_key)
{
    return null_move<black>(
        control, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done, node_key);
}
