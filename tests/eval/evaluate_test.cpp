#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <sstream>
#include <string>

#include "board/board.h"
#include "eval/evaluate.h"
#include "movegen/tables.h"
#include "support/engine_process.h"
#include "support/position.h"

namespace {

std::int32_t evaluate_fen(const std::string& fen)
{
    Board& bitboard = board_thread().bitboard;
    test_support::load(fen);
    bitboard.value_white_material = static_cast<std::uint16_t>(material_white());
    bitboard.value_black_material = static_cast<std::uint16_t>(material_black());
    return evaluate();
}

std::int32_t evaluate_fen(
    const std::string& fen, std::uint16_t white_material, std::uint16_t black_material)
{
    Board& bitboard = board_thread().bitboard;
    test_support::load(fen);
    bitboard.value_white_material = white_material;
    bitboard.value_black_material = black_material;
    return evaluate();
}

struct Case {
    const char* fen;
    std::int32_t expected;
};

// Material from the piece count, or the same total for both sides where one is given.
void expect_scores(std::span<const Case> cases, std::optional<std::uint16_t> material = {})
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(
            material ? evaluate_fen(c.fen, *material, *material) : evaluate_fen(c.fen), c.expected);
    }
}

TEST(Evaluate, FixturesWithMaterialFromCount)
{
    const Case cases[] = {
        { test_support::start_fen, 0 },
        // e4 gains 16 in the centre, the king on e1 loses the e2 shield pawn.
        { "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -4 },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1KR1 w kq - 0 1", -50 },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w kq - 0 1", 30 },
        // Two rooks beside the king still cost 50 once.
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1KRR w kq - 0 1", -50 },
        // The queen-side trap: king b1, c1 or d1 with a rook on a1 or b1.
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RK3BNR w kq - 0 1", -20 },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1KQ1BNR w kq - 0 1", -20 },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/1RK2BNR w kq - 0 1", -20 },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R2K1BNR w kq - 0 1", -50 },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/2KR1BNR w kq - 0 1", 30 },
        // Endgames: d2 0 + 30 free files, d3 10 + 30 + 20 passed, doubled -10.
        { "4k3/8/8/8/8/3P4/3P4/4K3 w - - 0 1", 80 },
        { "4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", 90 },
        { "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 20 },
        // The black pawn beside d5 leaves it its 90; c5 itself: 15 placement, 30 files, 30 passed.
        { "4k3/8/8/2pP4/8/8/8/4K3 w - - 0 1", 90 - 75 },
        { "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 7 },
        { "r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0 },
        { "4k3/8/8/3N4/8/8/8/4K3 w - - 0 1", 14 },
        { "4k3/8/8/8/3K4/8/8/8 w - - 0 1", 3 },
        // Queens have no positional term.
        { "3qk3/8/8/8/8/8/8/4K2Q w - - 0 1", 0 },
    };
    expect_scores(cases);
}

// The pawn terms are kept per pair of pawn sets: positions that share one side's pawns, taken
// in turn, must each keep their own score.
TEST(Evaluate, KeptPawnTermsFollowBothPawnSets)
{
    const Case cases[] = {
        { "4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", 90 },
        { "4k3/8/8/2pP4/8/8/8/4K3 w - - 0 1", 15 },
        { "4k3/8/8/2p5/8/8/8/4K3 w - - 0 1", -75 },
        { "4k3/8/8/2p5/8/8/P7/4K3 w - - 0 1", -55 },
    };
    for (int round = 0; round < 3; ++round) expect_scores(cases);
}

TEST(Evaluate, EachSidesPhaseFollowsTheOpponentsMaterial)
{
    // White: king g1 with full shield (30), pawns a3 and d4; Black: king e7 without shield, pawn
    // e5.
    const char* fen = "8/4k3/8/4p3/3P4/P7/5PPP/6K1 w - - 0 1";
    struct Phase_case {
        std::uint16_t white_material;
        std::uint16_t black_material;
        std::int32_t expected;
    };
    const Phase_case cases[] = {
        { 1801, 1801, 221 }, // both middle game
        { 1800, 1801, 151 }, // Black in its endgame only
        { 1801, 1800, 199 }, // White in its endgame only
        { 1800, 1800, 129 }, // both endgames
        { 0, 65535, 151 }, // the comparison is unsigned
    };
    for (const Phase_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.white_material << " " << c.black_material);
        EXPECT_EQ(evaluate_fen(fen, c.white_material, c.black_material), c.expected);
    }
}

TEST(Evaluate, MiddleGamePawnTableAndShieldFollowTheKing)
{
    // Pawns b5 and g4 are worth 3 + 0 with the king on g1/h1, 0 + 2 on a1-c1, 0 elsewhere; free
    // files and passed bonuses give 130, Black's bare king e8 +60.
    const Case cases[] = {
        { "4k3/8/8/1P6/6P1/8/8/6K1 w - - 0 1", 163 },
        { "4k3/8/8/1P6/6P1/8/8/7K w - - 0 1", 183 },
        { "4k3/8/8/1P6/6P1/8/8/2K5 w - - 0 1", 162 },
        { "4k3/8/8/1P6/6P1/8/8/1K6 w - - 0 1", 162 },
        { "4k3/8/8/1P6/6P1/8/8/K7 w - - 0 1", 182 },
        { "4k3/8/8/1P6/6P1/8/8/3K4 w - - 0 1", 130 },
        { "4k3/8/8/1P6/6P1/8/8/4K3 w - - 0 1", 130 },
    };
    expect_scores(cases, 4000);
}

TEST(Evaluate, AMissingKingCountsAsA1)
{
    // a1 is on White's queen side but not on Black's, so the two pawns score differently.
    const Case cases[] = {
        { "8/8/8/8/8/5P2/8/8 w - - 0 1", 1 + 30 + 20 },
        { "8/8/5p2/8/8/8/8/8 w - - 0 1", -(0 + 30 + 20) },
    };
    expect_scores(cases, 4000);
}

TEST(Evaluate, ColourMirrorNegatesTheScore)
{
    // No white bishop on h5-h7, no black one on h2-h4, and no middle-game king on the a- or
    // h-file above its back rank: there the scores are not mirror images by design.
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "2kr3r/ppp2p1p/2n3p1/3p4/8/2N3P1/PPP2P1P/2KR3R w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1KR1 w kq - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RK3BNR w kq - 0 1",
        "8/5k2/1p6/1P1P4/3P3p/8/6K1/8 w - - 0 1",
        "4k3/pp3ppp/8/8/8/8/PPP2PPP/R2QK2R w - - 0 1",
        "r1r3k1/5ppp/8/8/2R5/8/5PPP/2R3K1 w - - 0 1",
        "7k/8/8/8/8/8/8/K7 w - - 0 1",
        "4k3/8/n7/8/N7/8/8/4K3 w - - 0 1",
        "1k6/1pp5/p2p4/3Pp1b1/4P3/2N5/PPb2PP1/1K5R b - - 0 1",
        "kr6/ppq5/8/8/8/8/5QPP/6RK w - - 0 1",
        "1k4r1/1pp3q1/8/8/8/8/PP1Q4/K2R4 w - - 0 1",
    };
    for (const char* fen : fens) {
        const std::string mirrored = test_support::mirror_fen(fen);
        SCOPED_TRACE(std::string(fen) + " / " + mirrored);
        const std::int32_t score = evaluate_fen(fen);
        EXPECT_EQ(evaluate_fen(mirrored), -score);
    }
}

TEST(Evaluate, OnlyWhitesBishopScoresOnTheUpperHFile)
{
    const Case cases[] = {
        { "4k3/8/8/7B/8/8/8/4K3 w - - 0 1", 10 },
        { "4k3/8/8/8/7b/8/8/4K3 w - - 0 1", 0 },
        { "4k3/7B/8/8/8/8/8/4K3 w - - 0 1", 10 },
        { "4k3/8/8/8/8/8/7b/4K3 w - - 0 1", 0 },
        { "4k3/8/8/8/3B4/8/8/4K3 w - - 0 1", 14 },
        { "4k3/8/8/3b4/8/8/8/4K3 w - - 0 1", -14 },
    };
    expect_scores(cases);
}

TEST(Evaluate, RookFileMobilityCountsEmptySquaresAndEnemyBlockers)
{
    const auto bit = [](int s) { return square_bit[s]; };
    struct Mobility_case {
        u64 occupancy;
        u64 own;
        int square;
        int expected;
    };
    const Mobility_case cases[] = {
        { bit(27), bit(27), 27, 7 }, // alone on d4
        { bit(27) | bit(43) | bit(11), bit(27) | bit(43), 27, 3 }, // own d6 stops, enemy d2 counts
        { bit(0) | bit(8), bit(0) | bit(8), 0, 0 }, // boxed in by its own pawn
        { bit(63) | bit(7), bit(63), 63, 7 }, // down the whole file onto an enemy on h1
        { bit(20) | bit(28) | bit(12), bit(20), 20, 2 }, // enemies right above and below
    };
    for (const Mobility_case& c : cases) {
        SCOPED_TRACE(c.square);
        EXPECT_EQ(rook_file_mobility(c.occupancy, c.own, c.square), c.expected);
    }
}

// The tool's output, then how it ended.
std::string run_quill_eval(const std::string& arguments)
{
    const Transcript_result run = run_command(tool_command("quill-eval", arguments));
    std::ostringstream text;
    text << run.output << run.status;
    return text.str();
}

TEST(QuillEval, PrintsTheEvaluationWithMaterialFromTheCount)
{
    EXPECT_EQ(run_quill_eval(""), "0\nexit status 0");
    EXPECT_EQ(run_quill_eval("4k3/8/8/3P4/8/8/8/4K3 w - - 0 1"), "90\nexit status 0");
    // Black's two queens keep White's king in the middle game, where it misses e2, f2 and g2.
    EXPECT_EQ(run_quill_eval("qq2k3/8/8/8/8/8/8/3Q1K2 w - - 0 1"), "-60\nexit status 0");
}

} // namespace
