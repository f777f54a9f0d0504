/*
 * Searches captures alone until the position is quiet, so that a static score is not taken in the
 * middle of an exchange. A node first takes the static score as its own result, then tries
 * captures that could still reach its bound, each answered by the other side's node one ply
 * deeper. Scores stay in White's view throughout, so nothing is negated between plies; the colour
 * template picks the direction of each comparison. Board, move lists and best line belong to the
 * thread.
 */
#include "search/quiescence.h"

#include "board/board.h"
#include "board/make_move.h"
#include "board/score.h"
#include "board/side.h"
#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "search/control.h"
#include "search/memory.h"
#include "search/search_thread.h"
#include "search/stop_rule.h"

std::int32_t static_score(Search_thread& thread)
{
    return evaluate(thread) + material_balance(thread.bitboard);
}

std::int32_t static_score() { return static_score(search_thread()); }

std::int32_t score_at_ply_bound(Search_thread& thread, std::uint8_t ply, std::uint8_t pv_node)
{
    const std::int32_t score = static_score(thread);
    if (pv_node) pv_close(thread, ply, score);
    return score;
}

namespace {

// Takes victims too cheap to matter out of the enemy set and raises stand_pat by the pawn margin,
// as credit for the captures skipped. For White with stand_pat 0 and bound 600 the shortfall is
// 600: pawns, knights and bishops go, rooks stay (600 is not above 700), and stand_pat becomes
// 160. Queens and the king always stay, so a king left in check is still found. The caller must
// restore the set.
template <Colour us> void delta_prune(Board& bitboard, std::int32_t& stand_pat, std::int32_t bound)
{
    // White's bound is alpha and the hopeless scores lie below it; Black's is beta, above.
    constexpr int sign = Side<us>::sign;
    u64& enemy = Side<opposite(us)>::all(bitboard);
    const u64* enemy_piece = Side<opposite(us)>::pieces(bitboard);
    const std::int32_t shortfall = sign * (bound - stand_pat);

    // XOR clears these bits only because they are set; a second run before the restore would put
    // them back.
    enemy ^= enemy_piece[pawn];
    if (shortfall > delta_margin_minor) {
        enemy ^= enemy_piece[knight] ^ enemy_piece[bishop];
        if (shortfall > delta_margin_rook) enemy ^= enemy_piece[rook];
    }
    stand_pat += sign * delta_margin_pawn;
}

template <Colour us>
std::int32_t quiescence_node(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t pv_node)
{
    Board& bitboard = thread.bitboard;
    constexpr Colour them = opposite(us);
    constexpr int sign = Side<us>::sign;
    // A reference to this call's alpha or beta, so raising it also narrows the window handed to
    // the next child.
    std::int32_t& own_bound = moving_bound<us>(alpha, beta);
    const std::int32_t& other_bound = cut_bound<us>(alpha, beta);
    u64& enemy = Side<them>::all(bitboard);

    Search_control& control = thread.search_control;
    if (control.stop_search == 1) return 0;
    // Where captures pile up, these nodes are nearly all the search: they must poll too.
    poll_input(thread);

    if (ply >= max_ply) return score_at_ply_bound(thread, ply, pv_node);

    std::int32_t stand_pat = static_score(thread);
    bool bound_moved = false;
    // The side to move may decline every capture, so the static score is a floor for its result.
    if (better<us>(stand_pat, own_bound)) {
        if (reaches<us>(stand_pat, other_bound)) return stand_pat;
        own_bound = stand_pat;
        bound_moved = true;
    }

    // The reduced set may last only for the generation: make_move and the child searches need the
    // true one. It is restored before any recursion, so one saved copy per board is enough.
    bitboard.saved_enemy_piece = enemy;
    if (sign * (own_bound - stand_pat) > delta_margin_pawn)
        delta_prune<us>(bitboard, stand_pat, own_bound);
    Move_list& list = thread.quiescence_lists[ply];
    generate_captures<us>(list);
    enemy = bitboard.saved_enemy_piece;

    std::int32_t best = stand_pat;
    PV_line local;
    for (int i = 0; i < list.capture_count; ++i) {
        // Sorted as they are reached: most nodes cut off after their first capture.
        sort_capture_into_place(list, i);
        const Move move = list.move[i];
        make_move<us>(ply, list, static_cast<std::uint8_t>(i));
        if (pv_node) thread.current_line.pv_move[ply] = move;

        // Taking the king means the opponent's last move left it in check: that line ends
        // before this capture.
        if (move_captured(move) == king) {
            // The ply term makes a king taken nearer the root score better for the side taking it,
            // so shorter mates are preferred.
            const std::int32_t score = sign * (mate_score - mate_ply_step * ply);
            unmake_move<us>(ply, list, static_cast<std::uint8_t>(i));
            if (pv_node) pv_close(thread, ply, score);
            return score;
        }
        ++control.positions_visited;

        const std::int32_t s
            = quiescence<them>(thread, alpha, beta, static_cast<std::uint8_t>(ply + 1), pv_node);
        unmake_move<us>(ply, list, static_cast<std::uint8_t>(i));
        // Tested only after the move is taken back, so the board is intact all the way up; the 0
        // is no score and callers must drop it.
        if (control.stop_search == 1) return 0;

        if (better<us>(s, best)) {
            if (better<us>(s, own_bound)) {
                if (reaches<us>(s, other_bound)) return s;
                own_bound = s;
                if (pv_node) pv_save(thread, local);
                bound_moved = true;
            }
            best = s;
        }
    }

    // Later captures may have overwritten PV_best_point, so this node's line is put back. If best
    // differs from stand_pat, the capture that set it also beat the bound, so local has been
    // filled.
    if (bound_moved && pv_node) {
        if (best == stand_pat)
            pv_close(thread, ply, stand_pat);
        else
            pv_restore(thread, local);
    }
    return best;
}

} // namespace

std::int32_t quiescence_white(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t pv_node)
{
    return quiescence_node<white>(thread, alpha, beta, ply, pv_node);
}

std::int32_t quiescence_black(Search_thread& thread, std::int32_t alpha, std::int32_t beta,
    std::uint8_t ply, std::uint8_t pv_node)
{
    return quiescence_node<black>(thread, alpha, beta, ply, pv_node);
}

// Works on the running thread's board and leaves its enemy set reduced; saving and restoring it is
// up to the caller.
void delta_prune_white(std::int32_t& stand_pat, std::int32_t alpha)
{
    delta_prune<white>(board_thread().bitboard, stand_pat, alpha);
}

void delta_prune_black(std::int32_t& stand_pat, std::int32_t beta)
{
    delta_prune<black>(board_thread().bitboard, stand_pat, beta);
}
