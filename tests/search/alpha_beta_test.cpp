#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "movegen/move_list.h"
#include "search/alpha_beta.h"
#include "search/quiescence.h"
#include "search/search_thread.h"
#include "search_fixture.h"

namespace {

using search_test::prepare;
using test_support::for_both_sides;

constexpr std::int32_t inf = infinite_score;

// A full-width node, the arguments most tests leave alone last.
template <Colour us>
std::int32_t node(std::int32_t alpha, std::int32_t beta, int depth_max, int ply, int pv_node,
    int in_check = 0, int last_kind = quiet, int null_done = 0)
{
    Search_thread& thread = search_thread();
    return alpha_beta<us>(
        thread, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done);
}

// The node's key stands in path_keys as its parent would have put it.
void place_at_ply(int ply)
{
    Search_thread& thread = search_thread();
    thread.path_keys[ply] = thread.bitboard.hash_key;
}

TEST(AlphaBeta, NoLegalMoveScoresMateByPlyOrStalemate)
{
    Search_thread& thread = search_thread();
    struct Case {
        const char* fen; // White to move; the mirrored position tests Black
        int ply;
        std::int32_t white_score, black_score;
    };
    const Case cases[] = {
        { "6k1/8/8/8/8/8/5PPP/1r4K1 w - - 0 1", 3, -997000, 997000 }, // back-rank mate
        { "6k1/8/8/8/8/8/5PPP/1r4K1 w - - 0 1", 2, -998000, 998000 },
        { "K7/2q5/1k6/8/8/8/8/8 w - - 0 1", 3, 0, 0 }, // stalemate
    };
    for (const auto& t : cases) {
        for_both_sides(t.fen, [&](auto us, const std::string& fen) {
            SCOPED_TRACE(testing::Message() << "ply " << t.ply);
            prepare(fen);
            place_at_ply(t.ply);
            const bool in_check = king_attacked<us>() != 0;
            const std::int32_t want = us == white ? t.white_score : t.black_score;
            EXPECT_EQ(node<us>(-inf, inf, t.ply + 2, t.ply, 1, in_check), want);
            EXPECT_EQ(thread.PV_best_point.pv_length, t.ply) << "the line ends at the node";
            EXPECT_EQ(thread.PV_best_point.score_move, want);
            // Off the principal variation too, once in check rules out the pruning steps.
            if (in_check) {
                EXPECT_EQ(node<us>(-inf, inf, t.ply + 2, t.ply, 0, 1), want);
            }
        });
    }
}

// With no hash move and a capture worth taking first, the node searches that capture before it
// puts the rest of its list in order; when the capture does not cut off, the list it goes on
// with must be the one a single ordering gives: sorted captures, the killers after the first,
// then the rest in generation order. Nothing cuts off under a window open at the top.
TEST(MoveOrder, AFirstCaptureThatDoesNotCutOffLeavesTheOrderOfOneOrdering)
{
    Search_thread& thread = search_thread();
    constexpr int ply = 2;
    const char* fens[] = {
        // One capture only: the rest of the list comes after the last capture.
        "4k3/8/8/3p4/4P3/8/8/R3K3 w - - 0 1",
        // Captures the first pass leaves out of order behind the best one, two of equal keys.
        "4k3/8/8/1r1p1n2/4P1P1/2N5/8/R3K3 w - - 0 1",
    };
    for (const char* white_fen : fens)
        for_both_sides(white_fen, [&](auto us, const std::string& fen) {
            prepare(fen);
            place_at_ply(ply);
            const bool white_moves = us == white;
            thread.killer_1[ply]
                = make_move_value(rook, white_moves ? 0 : 56, white_moves ? 48 : 8, quiet, 0);
            thread.killer_2[ply]
                = make_move_value(king, white_moves ? 4 : 60, white_moves ? 11 : 51, quiet, 0);

            Move_list expected {};
            generate_all_moves(expected);
            sort_captures(expected);
            apply_killers(thread, ply, expected, 1);

            node<us>(-inf, inf, ply + 4, ply, 0);
            const Move_list& searched = thread.move_lists[ply];
            ASSERT_EQ(searched.move_count, expected.move_count);
            for (int i = 0; i < expected.move_count; ++i)
                EXPECT_EQ(searched.move[i], expected.move[i])
                    << "index " << i << ": " << move_text(searched.move[i]).c_str() << " against "
                    << move_text(expected.move[i]).c_str();
        });
}

TEST(Repetition, PathDeepAndGameHistoryNearTheRoot)
{
    Search_thread& thread = search_thread();
    for (int i = 0; i < ply_slots; ++i) thread.path_keys[i] = 5000 + i;
    for (int i = 0; i < history_size; ++i) history_keys[i] = 1000 + i;
    history_count = 10;
    struct Case {
        int ply;
        u64 key;
        bool repeats;
    };
    const Case cases[] = {
        { 4, 5000, true }, // the root, four plies up
        { 6, 5002, true },
        { 6, 5000, true },
        { 6, 5001, false }, // the other side to move
        { 5, 1009, false }, // deep in the tree the game history does not count
        { 2, 1008, true }, // near the root it does: history_keys[history_count - 2]
        { 2, 1002, true },
        { 2, 1009, false },
        { 2, 5000, false }, // ...and the search path does not
        { 3, 1009, true },
        { 3, 1008, false },
        { 1, 1007, true },
        { 1, 1010, false },
    };
    for (const auto& t : cases) {
        const u64 saved = thread.path_keys[t.ply];
        thread.path_keys[t.ply] = t.key;
        EXPECT_EQ(is_repetition(thread, static_cast<std::uint8_t>(t.ply)), t.repeats)
            << "ply " << t.ply << " key " << t.key;
        thread.path_keys[t.ply] = saved;
    }
    // Early in a game the history below index 0 is never read.
    history_count = 0;
    EXPECT_FALSE(is_repetition(thread, 3));
}

TEST(Repetition, ARepeatedPositionInTheTreeScoresADraw)
{
    Search_thread& thread = search_thread();
    prepare("6k1/8/8/8/8/8/8/Q5K1 w - - 0 1");
    thread.path_keys[4] = thread.path_keys[0];
    EXPECT_EQ(node<white>(-inf, inf, 8, 4, 1), 0);
    EXPECT_EQ(thread.PV_best_point.pv_length, 4);
    EXPECT_EQ(thread.search_control.nodes, 0u);
}

TEST(Stop, EveryNodeReturnsAtOnceWithoutMovingOrStoring)
{
    Search_thread& thread = search_thread();
    prepare(test_support::start_fen);
    thread.search_control.poll_count = 7;
    EXPECT_EQ(node<white>(-inf, inf, 4, 1, 0), 0);
    EXPECT_GT(thread.search_control.poll_count, 7) << "a White node polls while no stop is pending";

    // Full-width nodes of both colours at and before the horizon, and quiescence nodes.
    for (const char* fen :
        { test_support::start_fen, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
            "k7/pp6/qqqqqqqq/8/8/QQQQQQQQ/6PP/7K w - - 0 1" }) {
        hash_table.clear_hash();
        prepare(fen);
        thread.search_control.stop_search = 1;
        thread.search_control.poll_count = 8;
        const u64 positions_before = thread.search_control.positions_visited;
        test_support::with_side_to_move([&](auto us) {
            EXPECT_EQ(node<us>(-inf, inf, 4, 1, 1), 0) << fen;
            EXPECT_EQ(node<us>(-inf, inf, 1, 1, 0), 0) << fen;
            EXPECT_EQ(quiescence<us>(thread, -inf, inf, 1, 1), 0) << fen;
        });
        EXPECT_EQ(thread.search_control.positions_visited, positions_before)
            << fen << ": a move was made after the stop";
        EXPECT_EQ(thread.search_control.poll_count, 8) << fen << ": polled after the stop";
        for (u64 i = 0; i <= hash_table.hash_mask; ++i) {
            ASSERT_EQ(hash_table.fields(i).score_key, 0u) << "nothing is stored under a stop";
            ASSERT_EQ(hash_table.fields(i).move_key, 0u);
        }
    }
}

// The null-move step of the node for the position on the board.
template <Colour us>
std::int32_t null_move(std::int32_t alpha, std::int32_t beta, int depth_max, int ply,
    int last_kind = quiet, int pv_node = 0, int in_check = 0, int null_done = 0)
{
    Search_thread& thread = search_thread();
    Board& bitboard = thread.bitboard;
    const auto step = us == white ? null_move_white : null_move_black;
    return step(thread, alpha, beta, depth_max, ply, last_kind, pv_node, in_check, null_done,
        bitboard.hash_key);
}

// White is a queen up and can afford to pass.
constexpr const char* queen_up = "4k3/ppp1pppp/8/3pP3/8/8/PPPP1PPP/3QK3 w - d6 0 2";

TEST(NullMove, TriedOnlyWhereAllowed)
{
    Search_thread& thread = search_thread();
    struct Case {
        const char* why;
        int allowed, null_done, depth_max, ply, pv_node, last_kind, in_check;
        bool tried;
    };
    const Case cases[] = {
        { "all conditions hold", 1, 0, 10, 2, 0, quiet, 0, true },
        { "after an en-passant capture", 1, 0, 10, 2, 0, en_passant, 0, true },
        { "switched off", 0, 0, 10, 2, 0, quiet, 0, false },
        { "under an earlier null move", 1, 1, 10, 2, 0, quiet, 0, false },
        { "depth_max 3", 1, 0, 3, 1, 0, quiet, 0, false },
        { "one ply left", 1, 0, 10, 9, 0, quiet, 0, false },
        { "principal variation", 1, 0, 10, 2, 1, quiet, 0, false },
        { "after an ordinary capture", 1, 0, 10, 2, 0, capture, 0, false },
        { "in check", 1, 0, 10, 2, 0, quiet, 1, false },
    };
    for_both_sides(queen_up, [&](auto us, const std::string& fen) {
        for (const auto& t : cases) {
            prepare(fen);
            thread.search_control.null_move_allowed = static_cast<std::uint8_t>(t.allowed);
            const std::int32_t s = null_move<us>(us == white ? -inf : -100, us == white ? 100 : inf,
                t.depth_max, t.ply, t.last_kind, t.pv_node, t.in_check, t.null_done);
            EXPECT_EQ(thread.search_control.positions_visited != 0, t.tried) << t.why;
            if (!t.tried) {
                EXPECT_EQ(s, no_score) << t.why;
            }
        }
    });
}

// Mended fault: the pass left path_keys[ply + 1] as an earlier sibling wrote it, so the reply's
// repetition test could match that stale key and score the pass a draw.
TEST(NullMove, TheReplyTestsRepetitionOnThePositionAfterThePass)
{
    Search_thread& thread = search_thread();
    for_both_sides(queen_up, [&](auto us, const std::string& fen) {
        prepare(fen);
        constexpr u64 stale = 0x5ca1ab1e;
        thread.path_keys[2] = stale;
        thread.path_keys[6] = stale;
        const std::int32_t s
            = us == white ? null_move<us>(199, 200, 10, 5) : null_move<us>(-200, -199, 10, 5);
        EXPECT_EQ(s, us == white ? 200 : -200);
        EXPECT_NE(thread.path_keys[6], stale);
    });
}

TEST(NullMove, PassRestoresTheBoardButNotTheMovesCounted)
{
    Search_thread& thread = search_thread();
    Board& bitboard = thread.bitboard;
    // Level material and en passant open on d6: the pass must take the en-passant key term out
    // and put it back, and the reply search at one ply makes real moves.
    const char* fen = "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3";
    for_both_sides(fen, [&](auto us, const std::string& position) {
        prepare(position);
        const Board before = bitboard;
        thread.search_control.nodes = 1234;
        const std::int32_t s
            = us == white ? null_move<us>(-50, -49, 7, 2) : null_move<us>(49, 50, 7, 2);
        EXPECT_EQ(s, us == white ? -49 : 49) << "the pass holds the other bound";
        EXPECT_NE(thread.search_control.positions_visited, 0u);
        EXPECT_EQ(thread.search_control.nodes, 1234u) << "moves made under a pass are not counted";
        EXPECT_TRUE(test_support::same_board(before));
    });
}

TEST(NullMove, VerifiedOnlyFromSixPliesLeft)
{
    // Mutual zugzwang: whoever moves loses a pawn, so passing looks good but moving is bad.
    const char* zugzwang = "8/8/8/1Kp5/2Pk4/8/8/8 w - - 0 1";
    struct Case {
        int rem;
        bool holds;
    };
    for (const Case t : { Case { 5, true }, Case { 6, false } }) {
        for_both_sides(zugzwang, [&](auto us, const std::string& fen) {
            prepare(fen);
            const std::int32_t alpha = us == white ? -1 : 0;
            const std::int32_t s = null_move<us>(alpha, alpha + 1, 2 + t.rem, 2);
            const std::int32_t other_bound = us == white ? alpha + 1 : alpha;
            EXPECT_EQ(s, t.holds ? other_bound : no_score) << "rem " << t.rem;
        });
    }
}

TEST(Pruning, RazoringAndFutilityThresholdsByRemainingDepth)
{
    Search_thread& thread = search_thread();
    // Bare kings: material 0 and evaluation 0, no capture anywhere. With the null window
    // (beta - 1, beta) the razoring quiescence search returns 0, or 160 once delta pruning
    // moves the stand-pat, so each margin shows at an exact bound.
    struct Case {
        int rem;
        std::int32_t beta; // for White; Black is tested with alpha = -beta
        bool cut;
    };
    const Case cases[] = {
        { 1, 150, false }, // material == beta - 150: no razoring
        { 1, 151, true }, // razored: quiescence 0 < 1
        { 1, 310, false }, // quiescence 160 (delta-pruned) == beta - 150
        { 1, 311, true },
        { 2, 360, false },
        { 2, 361, true },
        { 3, 460, false },
        { 3, 461, true },
        { 1, -149, false }, // futility: static 0 < beta + 150
        { 1, -150, true },
        { 2, -199, false },
        { 2, -200, true },
        { 3, -299, false },
        { 3, -300, true },
    };
    const char* kings = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
    for_both_sides(kings, [&](auto us, const std::string& fen) {
        for (const auto& t : cases) {
            prepare(fen);
            ASSERT_EQ(evaluate(), 0);
            thread.search_control.null_move_allowed = 0;
            place_at_ply(1);
            const std::int32_t beta = us == white ? t.beta : -t.beta + 1;
            node<us>(beta - 1, beta, 1 + t.rem, 1, 0);
            EXPECT_EQ(thread.search_control.nodes == 0, t.cut)
                << "rem " << t.rem << " beta " << t.beta;
        }
    });
}

TEST(PlyBound, FullWidthNodesStopAtTheLastPly)
{
    Search_thread& thread = search_thread();
    Board& bitboard = thread.bitboard;
    // Checks extend every ply they are given, so a branch of checks would run on for ever.
    const char* checks = "3k4/8/3K4/8/8/8/8/6QQ w - - 0 1";
    prepare(checks);
    place_at_ply(max_ply);
    const std::int32_t static_value = static_score();
    EXPECT_EQ(node<white>(-inf, inf, max_ply + 20, max_ply, 1), static_value);
    EXPECT_EQ(thread.PV_best_point.pv_length, max_ply);
    for (int ply = 92; ply < max_ply; ++ply) {
        place_at_ply(ply);
        node<white>(-inf, inf, ply + 30, ply, 1);
        node<white>(-inf, inf, ply + 30, ply, 0);
    }
    EXPECT_EQ(bitboard.hash_key, thread.path_keys[max_ply - 1]);
}

} // namespace
