#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movegen/generate.h"
#include "movegen/perft.h"
#include "support/position.h"

namespace {

std::vector<std::string> texts(const Move_list& list, int first, int last)
{
    std::vector<std::string> out;
    for (int i = first; i < last; ++i) {
        out.emplace_back(move_text(list.move[i]).c_str());
    }
    return out;
}

Move_list generate_all()
{
    Move_list list {};
    generate_all_moves(list);
    return list;
}

// The generation order decides move ordering and so every node count of the search: knights
// before pawns, and each pawn's pushes in ascending square order, so White's single push comes
// first and Black's double push.
TEST(GenerationOrder, StartPositionForBothSides)
{
    struct Case {
        const char* fen;
        std::vector<std::string> moves;
    };
    const Case cases[] {
        { test_support::start_fen,
            { "b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4" } },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
            { "b8a6", "b8c6", "g8f6", "g8h6", "a7a5", "a7a6", "b7b5", "b7b6", "c7c5", "c7c6",
                "d7d5", "d7d6", "e7e5", "e7e6", "f7f5", "f7f6", "g7g5", "g7g6", "h7h5", "h7h6" } },
    };
    for (const Case& c : cases) {
        test_support::load(c.fen);
        const Move_list list = generate_all();
        EXPECT_EQ(list.capture_count, 0);
        EXPECT_EQ(texts(list, 0, list.move_count), c.moves) << c.fen;
    }
}

TEST(GenerationOrder, PromotionsPushFirstThenCapturesByTargetSquare)
{
    test_support::load("3n1r2/4P3/8/8/8/8/8/K6k w - - 0 1");
    Move_list list {};
    generate_captures_white(list);
    ASSERT_EQ(list.capture_count, 12);
    const std::vector<std::string> expected { "e7e8q", "e7e8r", "e7e8b", "e7e8n", "e7d8q", "e7d8r",
        "e7d8b", "e7d8n", "e7f8q", "e7f8r", "e7f8b", "e7f8n" };
    EXPECT_EQ(texts(list, 0, 12), expected);
    const std::vector<std::int32_t> keys { 15, 14, 13, 12, 25, 24, 23, 22, 25, 24, 23, 22 };
    EXPECT_EQ(std::vector<std::int32_t>(list.sort_key, list.sort_key + 12), keys);
    EXPECT_EQ(move_captured(list.move[4]), knight);
    EXPECT_EQ(move_captured(list.move[8]), rook);

    test_support::load("3nbr2/4P3/8/8/8/8/8/K6k w - - 0 1");
    generate_captures_white(list);
    EXPECT_EQ(texts(list, 0, list.capture_count),
        (std::vector<std::string> {
            "e7d8q", "e7d8r", "e7d8b", "e7d8n", "e7f8q", "e7f8r", "e7f8b", "e7f8n" }));
}

TEST(GenerationOrder, EnPassantFromEitherSideOnlyForAdjacentPawns)
{
    Board& bitboard = board_thread().bitboard;
    // After d7-d5: pawns on c5 and e5 may take on d6, those on b5 and f5 may not.
    test_support::load("4k3/8/8/1PPpPP2/8/8/8/4K3 w - d6 0 2");
    Move_list list {};
    generate_captures_white(list);
    ASSERT_EQ(list.capture_count, 2);
    EXPECT_EQ(texts(list, 0, 2), (std::vector<std::string> { "c5d6", "e5d6" }));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(move_kind(list.move[i]), en_passant);
        EXPECT_EQ(move_captured(list.move[i]), pawn);
        EXPECT_EQ(list.sort_key[i], 5);
    }
    // Only the flag value 1 enables en passant.
    bitboard.taking_passage_yes = 2;
    generate_captures_white(list);
    EXPECT_EQ(list.capture_count, 0);
}

TEST(GenerationOrder, CaptureKeysRankVictimThenCheaperAttacker)
{
    // Queen on d5 attacked by a pawn, a knight, a bishop, a rook, the queen and the king.
    test_support::load("B7/8/4KN2/3q3Q/4P3/1k6/8/3R4 w - - 0 1");
    Move_list list {};
    generate_captures_white(list);
    sort_captures(list);
    std::vector<std::int32_t> keys(list.sort_key, list.sort_key + list.capture_count);
    EXPECT_EQ(keys, (std::vector<std::int32_t> { 49, 48, 47, 46, 45, 44 }));
}

TEST(CastlingGeneration, AttackedAndOccupiedSquares)
{
    struct Case {
        const char* fen;
        bool queen_side;
        bool king_side;
        bool chess960 = false;
    };
    const Case cases[] {
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true },
        // b1 attacked does not matter, b1 occupied does.
        { "4k3/8/8/8/8/8/1r6/R3K2R w KQ - 0 1", true, true },
        { "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", false, true },
        // In check, or passing over an attacked square.
        { "4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", false, false },
        { "4k3/5r2/8/8/8/8/8/R3K2R w KQ - 0 1", true, false },
        { "4k3/3r4/8/8/8/8/8/R3K2R w KQ - 0 1", false, true },
        // Rights from a FEN text with the king off its home square: no castling at all.
        { "4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", false, false },
        { "4k3/8/8/8/8/8/8/3K3R w K - 0 1", false, false },
        { "4k3/8/8/8/8/8/8/R4K1R w KQ - 0 1", false, false },
        // Chess960: the castling rook on b1 shields c1 from the queen only while it stands there,
        // so no castling is written; the inner rook blocks the outer one's; d1 is attacked on
        // the king's long way from b1.
        { "1rk4r/pppppppp/8/8/8/8/PPPPPPPP/qRK4R w HBh - 0 1", false, true, true },
        { "4k3/8/8/8/8/8/8/R3KR1R w KQ - 0 1", true, false, true },
        { "1k5r/pppppppp/8/8/b7/8/PP1PPPPP/1K5R w Hh - 0 1", false, false, true },
        { "1k6/8/8/8/8/8/3p4/1K5R w H - 0 1", false, false, true },
    };
    for (const Case& c : cases) {
        test_support::for_both_sides(c.fen, [&](auto, const std::string& fen) {
            test_support::load(fen, c.chess960);
            const Move_list list = generate_all();
            bool queen_side = false, king_side = false;
            for (int i = 0; i < list.move_count; ++i) {
                queen_side |= move_kind(list.move[i]) == castle_queen_side;
                king_side |= move_kind(list.move[i]) == castle_king_side;
                if (move_kind(list.move[i]) == castle_queen_side
                    || move_kind(list.move[i]) == castle_king_side) {
                    EXPECT_EQ(list.sort_key[i], move_kind(list.move[i]));
                }
            }
            EXPECT_EQ(queen_side, c.queen_side);
            EXPECT_EQ(king_side, c.king_side);
        });
    }
}

TEST(QuietGeneration, SliderRaysWrittenInAscendingOrder)
{
    test_support::load("4k3/8/8/8/8/8/8/K6R w - - 0 1");
    Move_list list {};
    generate_captures_white(list);
    generate_quiet_white(list);
    const auto all = texts(list, 0, list.move_count);
    // King a1 first (a2, b1, b2), then the rook: north ray, then west ray a1 excluded.
    const std::vector<std::string> expected { "a1b1", "a1a2", "a1b2", "h1h2", "h1h3", "h1h4",
        "h1h5", "h1h6", "h1h7", "h1h8", "h1b1", "h1c1", "h1d1", "h1e1", "h1f1", "h1g1" };
    EXPECT_EQ(all, expected);
}

// A bad FEN can put more pieces on the board than a list holds; the list must stay in bounds.
TEST(MoveListCapacity, RingOfQueensDropsMovesPastTheEnd)
{
    // 28 queens have far more than 255 moves.
    test_support::load("QQQQQQQQ/Q6Q/Q6Q/Q2k3Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ w - - 0 1");
    Move_list list {};
    generate_captures_white(list);
    generate_quiet_white(list);
    EXPECT_EQ(list.move_count, move_list_capacity);
}

} // namespace
