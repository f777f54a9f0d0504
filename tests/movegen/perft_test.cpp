#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "movegen/perft.h"
#include "support/position.h"

namespace {

struct Perft_case {
    const char* name;
    const char* fen;
    std::vector<u64> counts; // counts[d - 1] = perft(d)
};

const std::vector<Perft_case> reference_positions {
    { "start", test_support::start_fen, { 20, 400, 8902, 197281, 4865609 } },
    { "kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        { 48, 2039, 97862, 4085603 } },
    { "rook_endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        { 14, 191, 2812, 43238, 674624 } },
    { "promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        { 6, 264, 9467, 422333 } },
    { "discovered", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        { 44, 1486, 62379, 2103487 } },
    { "symmetric", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        { 46, 2079, 89890, 3894594 } },
};

// Counts above this run under the slow label, in their own suite.
constexpr u64 quick_count_limit = 100000;

// Published counts; the colour-mirrored position must give the same numbers, which drives the
// other colour's generator, make and take-back through the same paths.
void expect_published_counts(const Perft_case& c, bool deep)
{
    test_support::for_both_sides(c.fen, [&](auto, const std::string& fen) {
        for (std::size_t d = 1; d <= c.counts.size(); ++d) {
            if ((c.counts[d - 1] > quick_count_limit) != deep) continue;
            test_support::load(fen);
            EXPECT_EQ(perft(static_cast<int>(d)), c.counts[d - 1]) << "depth " << d;
        }
    });
}

std::string name_of(const testing::TestParamInfo<Perft_case>& p) { return p.param.name; }

class Perft : public testing::TestWithParam<Perft_case> { };
class PerftSlow : public testing::TestWithParam<Perft_case> { };

TEST_P(Perft, MatchesPublishedCountsForBothColours) { expect_published_counts(GetParam(), false); }

TEST_P(PerftSlow, MatchesPublishedDeepCountsForBothColours)
{
    expect_published_counts(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(
    ReferencePositions, Perft, testing::ValuesIn(reference_positions), name_of);
INSTANTIATE_TEST_SUITE_P(
    ReferencePositions, PerftSlow, testing::ValuesIn(reference_positions), name_of);

TEST(PerftDivide, ListsRootMovesInGenerationOrderWithUciText)
{
    test_support::load("k7/4P3/8/8/8/8/8/4K2R w K - 0 1");
    std::vector<std::string> moves;
    perft_divide(1, [&](Move m, u64 n) {
        moves.push_back(move_text(m).c_str());
        EXPECT_EQ(n, 1u);
    });
    ASSERT_FALSE(moves.empty());
    // Promotions come first (capture generator), castling is written as the king's move.
    EXPECT_EQ(moves.front(), "e7e8q");
    EXPECT_NE(std::find(moves.begin(), moves.end(), "e1g1"), moves.end());
}

} // namespace
