#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "board/keys.h"
#include "movegen/perft.h"
#include "support/position.h"

namespace {

struct Perft_case {
    const char* name;
    const char* fen;
    std::vector<u64> counts; // counts[d - 1] = perft(d)
    bool chess960 = false; // loaded as with UCI_Chess960 on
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

// Published Chess960 counts (the usual Chess960 perft list), castling fields in Shredder-FEN.
const std::vector<Perft_case> chess960_positions {
    { "c960_1", "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
        { 21, 528, 12189, 326672, 8146062 }, true },
    { "c960_2", "2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9",
        { 21, 807, 18002, 667366, 16253601 }, true },
    { "c960_3", "b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9",
        { 20, 479, 10471, 273318, 6417013 }, true },
    { "c960_4", "qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9",
        { 22, 593, 13440, 382958, 9183776 }, true },
    { "c960_5", "1nbbnrkr/p1p1ppp1/3p4/1p3P1p/3Pq2P/8/PPP1P1P1/QNBBNRKR w HFhf - 0 9",
        { 28, 1120, 31058, 1171749 }, true },
    { "c960_6", "qnbnr1kr/ppp1b1pp/4p3/3p1p2/8/2NPP3/PPP1BPPP/QNB1R1KR w HEhe - 1 9",
        { 29, 899, 26578, 824055 }, true },
    { "c960_standard_start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1",
        { 20, 400, 8902, 197281, 4865609 }, true },
};

// Each way Chess960 castling goes wrong in naive code. The pawns close the files, so that the
// castling on both wings stays possible for several plies; counts checked against an
// independent engine in its Chess960 mode.
const std::vector<Perft_case> chess960_castling_cases {
    { "king_already_on_g1", "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1",
        { 24, 576, 13542, 318326 }, true },
    { "king_already_on_c1", "1rk4r/pppppppp/8/8/8/8/PPPPPPPP/1RK4R w HBhb - 0 1",
        { 24, 576, 13542, 318333 }, true },
    { "rook_already_on_d1", "3rk2r/pppppppp/8/8/8/8/PPPPPPPP/3RK2R w HDhd - 0 1",
        { 24, 576, 13566, 319462 }, true },
    { "rook_already_on_f1", "r3kr2/pppppppp/8/8/8/8/PPPPPPPP/R3KR2 w FAfa - 0 1",
        { 24, 576, 13566, 319462 }, true },
    { "rook_on_the_kings_g1", "r3k1r1/pppppppp/8/8/8/8/PPPPPPPP/R3K1R1 w GAga - 0 1",
        { 25, 625, 15156, 367483 }, true },
    { "king_and_rook_swap", "2rk3r/pppppppp/8/8/8/8/PPPPPPPP/2RK3R w HChc - 0 1",
        { 24, 576, 13566, 319462 }, true },
    // X-FEN's K is the outer rook: the king may not pass the inner one. F castles with that one.
    { "king_passing_the_other_rook", "r3kr1r/pppppppp/8/8/8/8/PPPPPPPP/R3KR1R w KQkq - 0 1",
        { 23, 529, 11989, 271669 }, true },
    { "inner_rook_castles", "r3kr1r/pppppppp/8/8/8/8/PPPPPPPP/R3KR1R w FAfa - 0 1",
        { 24, 576, 13542, 318334 }, true },
    // The castling rook on b1 shields c1 from the queen; once castled it shields no more.
    { "pinned_rook_on_b1", "1rk4r/pppppppp/8/8/8/8/PPPPPPPP/qRK4R w HBh - 0 1",
        { 23, 606, 12777, 343212 }, true },
    { "pinned_rook_on_c1", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/1qR1K2R w HCkq - 0 1",
        { 23, 697, 15139, 465525 }, true },
    // A king on b1 crosses five squares: d1 attacked by a bishop, c1 and e1 by a pawn.
    { "long_path_attacked", "1k5r/pppppppp/8/8/b7/8/PP1PPPPP/1K5R w Hh - 0 1",
        { 20, 578, 11331, 319299 }, true },
    { "long_path_attacked_by_a_pawn", "1k6/8/8/8/8/8/3p4/1K5R w H - 0 1", { 16, 137, 1853, 17999 },
        true },
    // The rook lands on f1 with check: the replies are those out of check.
    { "castling_gives_check", "5k2/8/8/8/8/8/8/1K1R4 w D - 0 1", { 18, 79, 1434, 7721 }, true },
    { "king_between_its_rooks", "rkr5/pppppppp/8/8/8/8/PPPPPPPP/RKR5 w CAca - 0 1",
        { 22, 484, 10720, 237384 }, true },
};

// Counts above this run under the slow label, in their own suite.
constexpr u64 quick_count_limit = 100000;
// Chess960 castling needs the plies where castled kings meet replies, so its positions go one
// ply deeper in the quick suite.
constexpr u64 quick_count_limit_960 = 1200000;

// Published counts; the colour-mirrored position must give the same numbers, which drives the
// other colour's generator, make and take-back through the same paths.
void expect_published_counts(const Perft_case& c, bool deep)
{
    const u64 limit = c.chess960 ? quick_count_limit_960 : quick_count_limit;
    test_support::for_both_sides(c.fen, [&](auto, const std::string& fen) {
        for (std::size_t d = 1; d <= c.counts.size(); ++d) {
            if ((c.counts[d - 1] > limit) != deep) continue;
            test_support::load(fen, c.chess960);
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
INSTANTIATE_TEST_SUITE_P(Chess960Positions, Perft, testing::ValuesIn(chess960_positions), name_of);
INSTANTIATE_TEST_SUITE_P(
    Chess960Positions, PerftSlow, testing::ValuesIn(chess960_positions), name_of);
INSTANTIATE_TEST_SUITE_P(
    Chess960Castling, Perft, testing::ValuesIn(chess960_castling_cases), name_of);

// X-FEN names the outermost rook of a wing with K or Q and an inner one by its file, Shredder-FEN
// every rook by its file: the same position either way, down to its key.
TEST(Chess960Fen, ShredderAndXFenGiveTheSamePositionKeyAndCounts)
{
    Board& bitboard = board_thread().bitboard;
    init_random_keys();
    const std::pair<const char*, const char*> same[] {
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1" },
        { "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9",
            "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9" },
        { "r3k1rr/8/8/8/8/8/8/R3K1RR w GQgq - 0 1", "r3k1rr/8/8/8/8/8/8/R3K1RR w GAga - 0 1" },
        { "4k3/8/8/8/8/8/8/R3KR1R w FQ - 0 1", "4k3/8/8/8/8/8/8/R3KR1R w FA - 0 1" },
    };
    for (const auto& [x_fen, shredder_fen] : same) {
        for (bool mirrored : { false, true }) {
            const auto oriented = [&](const char* fen) {
                return mirrored ? test_support::mirror_fen(fen) : std::string(fen);
            };
            SCOPED_TRACE(oriented(shredder_fen));
            test_support::load(oriented(x_fen), true);
            const Board x = bitboard;
            const u64 x_count = perft(3);
            test_support::load(oriented(shredder_fen), true);
            EXPECT_TRUE(test_support::same_board(x));
            EXPECT_EQ(std::memcmp(x.castling_rook_file, bitboard.castling_rook_file,
                          sizeof x.castling_rook_file),
                0);
            EXPECT_EQ(perft(3), x_count);
            // Every letter made its right: nothing was dropped on the way.
            std::string field = oriented(shredder_fen);
            field = field.substr(field.find(' ') + 3);
            field = field.substr(0, field.find(' '));
            EXPECT_EQ(x.castling_K + x.castling_Q + x.castling_k + x.castling_q,
                static_cast<int>(field.size()));
        }
    }
}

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
