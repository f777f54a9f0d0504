/*
 * Runs quiescence search on single positions and checks its score, the captures it generated and
 * the principal variation it left. Each test calls prepare() before searching, then picks a window
 * around static_score() that forces one branch: pruning, an immediate return or a full capture
 * search. Scores are from White's side for both colours, so White raises alpha and Black lowers
 * beta, and expected values change sign with the side. The ply passed in selects the move list
 * that is inspected afterwards.
 */
#include <gtest/gtest.h>
#include <set>

#include "search/alpha_beta.h"
#include "search/quiescence.h"
#include "search/search_thread.h"
#include "search_fixture.h"

namespace {

using search_test::prepare;
using test_support::for_both_sides;

// The white queen can take a pawn, a knight, a bishop, a rook and a queen.
constexpr const char* five_victims = "7k/8/1b1p1n2/8/3Q2r1/8/5q2/K7 w - - 0 1";
constexpr const char* start = test_support::start_fen;

// A window that leaves the side to move `shortfall` short of its own bound.
Window short_by(Colour side, std::int32_t stand_pat, std::int32_t shortfall)
{
    // White has to reach alpha and Black has to get down to beta, so the shortfall is measured to
    // a different end for each. With a stand pat of 20 and a shortfall of 160, White gets { 180,
    // 181 } and Black { -141, -140 }.
    if (side == white) return { stand_pat + shortfall, stand_pat + shortfall + 1 };
    return { stand_pat - shortfall - 1, stand_pat - shortfall };
}

// Captures fill the front of the list, up to capture_count. A set ignores their order and counts
// two captures of the same kind of piece once.
std::set<int> victims(const Move_list& list)
{
    std::set<int> taken;
    for (int i = 0; i < list.capture_count; ++i) taken.insert(move_captured(list.move[i]));
    return taken;
}

TEST(DeltaPruning, DropsHopelessVictimsBeforeGeneration)
{
    Search_thread& thread = search_thread();
    Board& bitboard = thread.bitboard;
    struct Case {
        std::int32_t shortfall;
        std::set<int> victims;
    };
    // The rows sit on both sides of each limit: a pawn is still tried at 160 and dropped at 161,
    // knight and bishop go between 500 and 501, the rook between 700 and 701. The queen is still
    // tried at 701.
    const Case cases[] = {
        { 160, { pawn, knight, bishop, rook, queen } },
        { 161, { knight, bishop, rook, queen } },
        { 500, { knight, bishop, rook, queen } },
        { 501, { rook, queen } },
        { 700, { rook, queen } },
        { 701, { queen } },
    };
    for_both_sides(five_victims, [&](auto us, const std::string& fen) {
        for (const auto& t : cases) {
            SCOPED_TRACE(testing::Message() << "shortfall " << t.shortfall);
            prepare(fen);
            // Victims are left out of generation but must still stand on the board, so both
            // occupancy sets are compared after the search.
            const u64 white_set = bitboard.all_white_piece, black_set = bitboard.all_black_piece;
            const Window w = short_by(us, static_score(), t.shortfall);
            quiescence<us>(thread, w.alpha, w.beta, 7, 0);
            EXPECT_EQ(victims(thread.quiescence_lists[7]), t.victims);
            EXPECT_EQ(bitboard.all_white_piece, white_set);
            EXPECT_EQ(bitboard.all_black_piece, black_set);
        }
    });
}

TEST(DeltaPruning, MovesTheStandPatWhenNoCaptureHelps)
{
    struct Case {
        std::int32_t shortfall, moved_by;
    };
    // The opening position has no captures, so the result is the stand pat alone. At a shortfall
    // of 160 it comes back unchanged; at 161 and at 701 it moves by the same 160 towards the
    // bound, up for White and down for Black. For a stand pat of 0 and a shortfall of 161, White
    // gets 160, still below its alpha of 161.
    const Case cases[] = { { 160, 0 }, { 161, 160 }, { 701, 160 } };
    Search_thread& thread = search_thread();
    for_both_sides(start, [&](auto us, const std::string& fen) {
        for (const auto& t : cases) {
            prepare(fen);
            const std::int32_t stand_pat = static_score();
            const Window w = short_by(us, stand_pat, t.shortfall);
            const int sign = us == white ? 1 : -1;
            EXPECT_EQ(quiescence<us>(thread, w.alpha, w.beta, 3, 0), stand_pat + sign * t.moved_by)
                << "shortfall " << t.shortfall;
        }
    });
}

TEST(Quiescence, StandPatAtTheOtherBoundReturnsWithoutGenerating)
{
    Search_thread& thread = search_thread();
    for_both_sides(five_victims, [&](auto us, const std::string& fen) {
        prepare(fen);
        const std::int32_t stand_pat = static_score();
        // A marker that generating moves at ply 4 would overwrite. It must survive, since the
        // stand pat already meets beta for White or alpha for Black.
        thread.quiescence_lists[4].capture_count = 77;
        const Window w = us == white ? Window { stand_pat - 1, stand_pat }
                                     : Window { stand_pat, stand_pat + 1 };
        EXPECT_EQ(quiescence<us>(thread, w.alpha, w.beta, 4, 0), stand_pat);
        EXPECT_EQ(thread.quiescence_lists[4].capture_count, 77);
    });
}

TEST(Quiescence, TakingTheKingScoresAMateAtThatPly)
{
    Search_thread& thread = search_thread();
    // The side to move can take the king: the opponent's last move was illegal.
    const char* fen = "4k3/8/8/8/8/8/8/4RK2 w - - 0 1";
    for_both_sides(fen, [&](auto us, const std::string& position) {
        prepare(position);
        const std::int32_t want = us == white ? 993000 : -993000;
        EXPECT_EQ(quiescence<us>(thread, -infinite_score, infinite_score, 7, 0), want);
        // Both values of the last argument must give the same score; the principal variation is
        // checked after the call with 1.
        EXPECT_EQ(quiescence<us>(thread, -infinite_score, infinite_score, 7, 1), want);
        EXPECT_EQ(thread.PV_best_point.pv_length, 7) << "the line ends before the king capture";
        EXPECT_EQ(thread.PV_best_point.score_move, want);
    });
}

TEST(Quiescence, AStandPatThatStaysBestEndsThePrincipalVariation)
{
    Search_thread& thread = search_thread();
    for_both_sides(start, [&](auto us, const std::string& fen) {
        prepare(fen);
        const std::int32_t stand_pat = static_score();
        // Plants a stale length and score, so the values checked below must come from the search
        // itself.
        pv_close(thread, 0, 12345);
        EXPECT_EQ(quiescence<us>(thread, -infinite_score, infinite_score, 5, 1), stand_pat);
        EXPECT_EQ(thread.PV_best_point.pv_length, 5);
        EXPECT_EQ(thread.PV_best_point.score_move, stand_pat);
    });
}

TEST(Quiescence, CapturesAreSearchedToAQuietScore)
{
    Search_thread& thread = search_thread();
    // White wins the undefended knight; Black's best reply leaves it a knight up.
    prepare("4k3/8/8/3n4/8/8/8/3QK3 w - - 0 1");
    const std::int32_t before = static_score();
    const std::int32_t score = quiescence_white(thread, -infinite_score, infinite_score, 2, 1);
    EXPECT_GT(score, before + 300);
    // The search starts at ply 2, so a length of 3 means one move, held in entry 2.
    EXPECT_EQ(thread.PV_best_point.pv_length, 3) << "the capture, then the quiet position";
    // Square 35 is d5, where the knight stands: counting from a1 as 0, file 3 plus 8 times rank 4.
    EXPECT_EQ(move_to(thread.PV_best_point.pv_move[2]), 35);
}

TEST(PlyBound, QuiescenceAtTheLastPlyScoresThePositionAsItStands)
{
    Search_thread& thread = search_thread();
    prepare("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const std::int32_t stand_pat = static_score();
    // The position has captures to try, but at max_ply the static score must come back without
    // them.
    EXPECT_EQ(quiescence_white(thread, -infinite_score, infinite_score, max_ply, 1), stand_pat);
    EXPECT_EQ(thread.PV_best_point.pv_length, max_ply);
    // Capture chains started just short of the bound run into it without passing it.
    for (int ply = 90; ply < max_ply; ++ply) {
        quiescence_white(
            thread, -infinite_score, infinite_score, static_cast<std::uint8_t>(ply), 1);
        quiescence_black(
            thread, -infinite_score, infinite_score, static_cast<std::uint8_t>(ply), 0);
    }
    // An unchanged static score shows that the chains took back the moves they made.
    EXPECT_EQ(static_score(), stand_pat);
}

} // namespace
