/*
 * Feeds FEN text, well formed and malformed, to the loader and compares the resulting fields of
 * the calling thread's board record with values written out by hand. The tests share that one
 * record, so each test that reads it loads its own position first. Where the placement or castling
 * text is odd, a two-ply perft then walks the position to show that moves can be made and taken
 * back on it. The last tests damage a sound record on purpose and check what the self-checks
 * report about it.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "board/make_move.h"
#include "movegen/generate.h"
#include "movegen/perft.h"
#include "support/position.h"
#include "support/streams.h"

namespace {

TEST(FenLoading, StartPosition)
{
    Board& bitboard = board_thread().bitboard;
    reset_bitboard();
    fen_to_bitboard(start_fen_text);
    const Board& b = bitboard;
    // Squares count from a1 = 0 to h8 = 63, so White's two ranks are the lowest 16 bits and
    // Black's the highest 16; e1 is square 4 and e8 is square 60.
    EXPECT_EQ(b.all_piece, 0xFFFF00000000FFFFULL);
    EXPECT_EQ(b.white_piece[king], u64 { 1 } << 4);
    EXPECT_EQ(b.black_name_from_coord[60], king);
    EXPECT_EQ(b.colour_move, 1);
    EXPECT_EQ(b.castling_K + b.castling_Q + b.castling_k + b.castling_q, 4);
    EXPECT_EQ(b.taking_passage_yes, 0);
    // The loader fills neither the key nor the material total, so both still hold zero after it.
    EXPECT_EQ(b.hash_key, 0u);
    EXPECT_EQ(b.value_white_material, 0);
    EXPECT_TRUE(test_support::board_sound());
}

TEST(FenLoading, FieldsAsWritten)
{
    Board& bitboard = board_thread().bitboard;
    // ep_x is the file and ep_y the rank of the en-passant square, both from zero: e6 gives 4 and
    // 5. A field that names no square on the board still raises the flag and stores 255 in both.
    struct Case {
        const char* text;
        int side, K, Q, k, q, ep_yes, ep_x, ep_y;
    };
    const Case cases[] {
        { "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1", 1, 1, 0, 0, 0, 0, 0, 0 },
        { "position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", 1, 1, 1, 1,
            1, 1, 4, 5 },
        { "position fen 4k3/8/8/8/8/8/8/4K3 b kQ - 0 1", 0, 0, 1, 1, 0, 0, 0, 0 },
        // Two blanks: the castling field reads as empty and its letters as the en-passant field.
        { "position fen 4k3/8/8/8/8/8/8/4K3 w  KQkq - 0 1", 1, 0, 0, 0, 0, 1, 255, 255 },
        { "position fen 4k3/8/8/8/8/8/8/4K3 x - z9 0 1", 0, 0, 0, 0, 0, 1, 255, 255 },
        // Text that ends early keeps what was read; the rest stays as the reset left it.
        { "position fen 4k3/8/8/8/8/8/8/4K3 w KQ", 1, 1, 1, 0, 0, 0, 0, 0 },
        { "position fen 4k3/8/8/8/8/8/8/4K3 w KQ e", 1, 1, 1, 0, 0, 1, 4, 0 },
        { "position fen 4k3/8/8/8/8/8/8/4K3 w", 1, 0, 0, 0, 0, 0, 0, 0 },
        { "position fen 4k3/8/8/8/8/8/8/4K3", 0, 0, 0, 0, 0, 0, 0, 0 },
    };
    // The record is not reset between rows, so the loader has to do it. The row ending in "KQ e"
    // leaves an en-passant flag and file 4, and the row after it expects zeros again.
    for (const Case& c : cases) {
        fen_to_bitboard(c.text);
        const Board& b = bitboard;
        EXPECT_EQ(b.colour_move, c.side) << c.text;
        EXPECT_EQ(b.castling_K, c.K) << c.text;
        EXPECT_EQ(b.castling_Q, c.Q) << c.text;
        EXPECT_EQ(b.castling_k, c.k) << c.text;
        EXPECT_EQ(b.castling_q, c.q) << c.text;
        EXPECT_EQ(b.taking_passage_yes, c.ep_yes) << c.text;
        EXPECT_EQ(b.taking_passage_x, c.ep_x) << c.text;
        EXPECT_EQ(b.taking_passage_y, c.ep_y) << c.text;
        EXPECT_EQ(b.white_piece[king], u64 { 1 } << 4) << c.text;
        EXPECT_EQ(b.black_name_from_coord[60], king) << c.text;
    }
}

// Malformed placements must never write outside the board, and whatever they leave must be
// safe to generate moves on and walk.
TEST(FenLoading, MalformedPlacementsStayOnTheBoard)
{
    Board& bitboard = board_thread().bitboard;
    struct Case {
        const char* text;
        int pieces;
    };
    // The counts show what is dropped. In the first row the rank is full after eight pieces, so
    // the two queens are ignored and 8 + 1 king = 9 remain; in the second, ranks after the eighth
    // are ignored and only the king on e1 counts.
    const Case cases[] {
        { "position fen rnbqkbnrQQ/8/8/8/8/8/8/4K3 w - - 0 1", 9 },
        { "position fen 8/8/8/8/8/8/8/4K3/QQQQ/qqqq w - - 0 1", 1 },
        { "position fen 4k3/8/8/8/8/8/8/4K399999999Q w - - 0 1", 2 },
        { "position fen 4k3/8/8/4Q", 2 },
        { "position fen 4k3/8/8", 1 },
        { "position fen ", 0 },
        { "position fen", 0 },
        { "pos", 0 },
        { "position fen PPPPPPPP/8/8/8/8/8/8/pppppppp w - - 0 1", 16 },
        { "position fen 0k09/8/8/8/8/8/8/K7 w - - 0 1", 2 },
    };
    for (const Case& c : cases) {
        fen_to_bitboard(c.text);
        EXPECT_EQ(std::popcount(bitboard.all_piece), c.pieces) << c.text;
        EXPECT_TRUE(test_support::board_sound());
        // The node count is ignored: what matters is that the walk returns and leaves the record
        // sound, even with a king missing or pawns standing on their last rank.
        perft(2);
        EXPECT_TRUE(test_support::board_sound());
    }
}

// Rights as K Q k q flags, then the files the board keeps for them: king, queen-side rook and
// king-side rook, White's then Black's.
std::string castling_state()
{
    Board& bitboard = board_thread().bitboard;
    const Board& b = bitboard;
    std::string text { static_cast<char>('0' + b.castling_K), static_cast<char>('0' + b.castling_Q),
        static_cast<char>('0' + b.castling_k), static_cast<char>('0' + b.castling_q), ' ' };
    for (int side : { white, black }) {
        text += static_cast<char>('a' + b.castling_king_file[side]);
        text += static_cast<char>('a' + b.castling_rook_file[side][queen_side]);
        text += static_cast<char>('a' + b.castling_rook_file[side][king_side]);
    }
    return text;
}

TEST(FenLoading, Chess960CastlingFields)
{
    // A file letter is king side or queen side by where it lies from the king: with the king on
    // g1, H is the king-side rook and F the queen-side one, giving "gfh". A side whose rights are
    // all dropped keeps the standard files "eah". In the "EBA" row E is the king's own file, B has
    // no rook and A has one, so only Q survives: "0100".
    const struct {
        const char* fen;
        const char* state;
    } cases[] {
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "1111 eaheah" },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", "1111 eaheah" },
        { "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", "1111 gfhgfh" },
        { "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9", "1111 gfhgfh" },
        // X-FEN: K and Q the outermost rooks, a file letter an inner one.
        { "rr2k1rr/8/8/8/8/8/8/RR2K1RR w KQkq - 0 1", "1111 eaheah" },
        { "rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 1", "1111 ebgebg" },
        // Different files for the two sides; the king on the a-file castles with its h rook.
        { "1r2k2r/8/8/8/8/8/8/K6R w Kkq - 0 1", "1011 aahebh" },
        // Dropped: no rook, the king's own file, no king on the back rank, a rook on the wrong
        // rank or of the wrong colour; unknown characters are passed over.
        { "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", "0000 eaheah" },
        { "4k3/8/8/8/8/8/8/R3K2R w EBA - 0 1", "0100 eaheah" },
        { "4k3/8/8/8/8/8/4K3/R6R w KQAH - 0 1", "0000 eaheah" },
        { "4k3/8/8/8/8/8/R6R/4K3 w KQ - 0 1", "0000 eaheah" },
        { "r3k2r/8/8/8/8/8/8/4K3 w KQhA - 0 1", "0010 eaheah" },
        { "4k3/8/8/8/8/8/8/R3K2R w XYZ19-?*K - 0 1", "1000 eaheah" },
    };
    for (const auto& c : cases) {
        // The second argument asks for the Chess960 reading, in which a right without a matching
        // rook is dropped.
        fen_to_bitboard("position fen " + std::string(c.fen), true);
        EXPECT_EQ(castling_state(), c.state) << c.fen;
        EXPECT_TRUE(test_support::board_sound()) << c.fen;
        perft(2);
        EXPECT_TRUE(test_support::board_sound()) << c.fen;
    }
}

// quill-perft reads a FEN as Chess960 when standard rules would not mean what it says.
TEST(FenLoading, WhichFensAreChess960)
{
    // The start position written with HAha counts as Chess960 for its letters alone, though KQkq
    // would mean the same. The row with only Q has a rook on h1 and none on a1, so standard rules
    // give that right no rook.
    const struct {
        const char* fen;
        bool chess960;
    } cases[] {
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false },
        { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false },
        { "4k3/8/8/8/8/8/8/4K3 w - - 0 1", false },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", true },
        { "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9", true },
        { "rbbknnqr/pppppppp/8/8/8/8/PPPPPPPP/RBBKNNQR w KQkq - 0 1", true },
        { "4k3/8/8/8/8/8/8/4K2R w Q - 0 1", true },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fen_is_chess960("position fen " + std::string(c.fen)), c.chess960) << c.fen;
}

TEST(Material, CountsEveryPieceButKings)
{
    test_support::load(test_support::start_fen);
    // Two queens make 2400, so a queen is 1200. With pawns at 100, knights and bishops at 400 and
    // rooks at 600, a full side is 800 + 1600 + 1200 + 1200 = 4800.
    EXPECT_EQ(material_white(), 4800);
    EXPECT_EQ(material_black(), 4800);
    test_support::load("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(material_white(), 0);
    EXPECT_EQ(material_black(), 0);
    test_support::load("4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
    EXPECT_EQ(material_white(), 2400);
}

TEST(SelfCheck, OneLinePerDifferingField)
{
    Board& bitboard = board_thread().bitboard;
    test_support::load(test_support::start_fen);
    Test_bitboard snapshot;
    save_test_bitboard(snapshot);

    const auto check = [&] { test_bitboard(snapshot); };
    EXPECT_EQ(test_support::printed(check), "");

    // Flips a1 in the knight set. The printed line ends with the index that differs, here 2 for
    // the knight, with no space before it.
    bitboard.white_piece[knight] ^= 1;
    EXPECT_EQ(
        test_support::printed(check), "white test_white_piece[n] = bitboard->white_piece[n]2\n");
    // A second flip of the same bit restores the set, so the next check reports only the two new
    // differences.
    bitboard.white_piece[knight] ^= 1;

    bitboard.hash_key ^= 1;
    bitboard.black_name_from_coord[63] = 0;
    EXPECT_EQ(test_support::printed(check),
        "white test_hash_key !=  bitboard->hash_key\n"
        "white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]63\n");
}

} // namespace

namespace {

// Each corruption of a sound record names the invariant it breaks; make and take-back assert
// the whole record in builds that keep asserts.
TEST(BoardInvariants, EveryCorruptionIsNamed)
{
    Board& bitboard = board_thread().bitboard;
    // A corruption can break more than one invariant, and board_fault names a single one, so the
    // expected names also depend on the order in which it checks. In the first row, x & -x keeps
    // the lowest set bit, which puts White's piece on a1 into Black's set as well.
    const struct {
        const char* fault;
        void (*corrupt)(Board&);
    } cases[] = {
        { "colour sets overlap",
            [](Board& b) { b.all_black_piece |= b.all_white_piece & -b.all_white_piece; } },
        { "all_piece", [](Board& b) { b.all_piece ^= u64 { 1 } << 20; } },
        { "type set 0 is filled", [](Board& b) { b.white_piece[0] = 1; } },
        { "type sets overlap", [](Board& b) { b.white_piece[knight] |= b.white_piece[pawn]; } },
        { "type sets do not make up the colour set", [](Board& b) { b.black_piece[pawn] = 0; } },
        { "square table holds no piece type", [](Board& b) { b.white_name_from_coord[12] = 7; } },
        { "square table disagrees with colour set",
            [](Board& b) { b.black_name_from_coord[20] = pawn; } },
        { "square table disagrees with type set",
            [](Board& b) { b.white_name_from_coord[12] = knight; } },
        { "side to move", [](Board& b) { b.colour_move = 2; } },
        { "en-passant flag", [](Board& b) { b.taking_passage_yes = 3; } },
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh load, because the previous row left the record damaged.
        test_support::load(test_support::start_fen);
        ASSERT_TRUE(board_is_ok());
        c.corrupt(bitboard);
        ASSERT_NE(board_fault(), nullptr) << c.fault;
        EXPECT_STREQ(board_fault(), c.fault);
    }
}

#ifndef NDEBUG
// Compiled only when asserts are, since without them the make would not stop the process.
TEST(BoardInvariantsDeathTest, MakeAssertsTheRecord)
{
    Board& bitboard = board_thread().bitboard;
    // In this style the child process runs the test again from its start instead of continuing
    // from a fork, so the setup below is repeated there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test_support::load(test_support::start_fen);
    // The moves are generated while the record is still sound, so the abort comes from the make
    // and not from an earlier step.
    Move_list list {};
    generate_all_moves(list);
    // e3 is empty in the start position, so the square table now disagrees with the colour set.
    // The damage stays in the parent's record after the test, since only the child dies.
    bitboard.black_name_from_coord[20] = pawn;
    EXPECT_DEATH(make_move_white(0, list, 0), "board_is_ok");
}
#endif

} // namespace
