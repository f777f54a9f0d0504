/*
 * Makes and takes back moves on the thread's board record and compares the result with snapshots,
 * with keys computed in full and with positions loaded from FEN. A move goes through a fixed
 * sequence: generate a list, make one entry by ply and index, update the key from the undo record
 * that the make stored for that ply, then take back with the same ply, list and index. The
 * take-back is not relied on for the key, so tests that compare it put the saved key back
 * themselves. Broad walks cover legal moves in bulk, and the smaller tests pin single effects such
 * as rights, material and en passant.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/keys.h"
#include "board/make_move.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "support/position.h"

namespace {

// One list for each ply, because a loop at one ply is still reading its list while the deeper
// plies fill theirs.
Move_list walk_lists[ply_slots];

// Totals for a whole walk. moves counts legal moves at every depth, not just at the leaves, so it
// is not a perft number.
struct Walk_result {
    u64 moves = 0;
    u64 key_mismatches = 0;
    const char* board_difference = nullptr; // the first field a take-back left changed
};

// Makes every legal move to `depth` plies, checking after each make that the incremental key
// equals the full key, and after each take-back that the board equals its snapshot.
template <Colour us> void walk(int depth, int ply, Walk_result& result)
{
    Board_thread& thread = board_thread();
    Board& bitboard = thread.bitboard;
    Move_list& list = walk_lists[ply];
    // Nothing here empties the list a sibling node filled at this ply; generate_captures has to
    // start it afresh and generate_quiet to add to it, in that order.
    generate_captures<us>(list);
    generate_quiet<us>(list);
    for (int i = 0; i < list.move_count; ++i) {
        const auto p = static_cast<std::uint8_t>(ply);
        const auto index = static_cast<std::uint8_t>(i);
        const Board before = bitboard;
        make_move<us>(p, list, index);
        // The generated moves may leave the mover's own king attacked. Such a move is neither
        // counted nor followed, but it has been made, so the take-back below runs for it too.
        if (king_attacked<us>() == 0) {
            ++result.moves;
            update_hash_key(us, list, index, thread.undo_stack[ply]);
            // compute_hash_key overwrites the stored key, so the incremental one is kept aside
            // first. The walk goes on from the full key, which stops one mismatch from being
            // counted again further down.
            const u64 incremental = bitboard.hash_key;
            compute_hash_key();
            if (incremental != bitboard.hash_key) ++result.key_mismatches;
            if (depth > 1) walk<opposite(us)>(depth - 1, ply + 1, result);
        }
        unmake_move<us>(p, list, index);
        // Restored by hand so that the comparison below judges the other fields and the next move
        // starts from the right key.
        bitboard.hash_key = before.hash_key;
        // Only the first difference is kept, since later ones may merely follow from it.
        if (result.board_difference == nullptr)
            result.board_difference = test_support::board_difference(before, bitboard);
    }
}

struct Walk_case {
    const char* fen;
    int depth;
};

// Castling, en passant, promotions with and without capture, rook captures on the corners and
// king moves all occur in these walks, for both colours.
TEST(MakeTakeBack, WalkKeepsKeysExactAndRestoresTheBoard)
{
    // The keys are drawn before any position is loaded, because loading computes the key from
    // these tables.
    init_random_keys();
    const Walk_case cases[] {
        { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3 },
        { "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3 },
        { "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4 },
        { "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3 },
        { "r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1", 3 },
    };
    for (const auto& c : cases) {
        test_support::for_both_sides(c.fen, [&](auto us, const std::string& fen) {
            test_support::load(fen);
            Walk_result result;
            walk<us>(c.depth, 0, result);
            EXPECT_STREQ(result.board_difference, nullptr);
            // Without this, a walk that found no moves would pass the other two checks.
            EXPECT_GT(result.moves, 0u);
            EXPECT_EQ(result.key_mismatches, 0u);
        });
    }
}

// The kind is compared too, because squares alone do not single out a move: a pawn going from b7
// to a8 can become any of four pieces.
Move find_move(const Move_list& list, int from, int to, int kind)
{
    for (int i = 0; i < list.move_count; ++i)
        if (move_from(list.move[i]) == from && move_to(list.move[i]) == to
            && move_kind(list.move[i]) == kind)
            return list.move[i];
    return no_move;
}

// Plays one move given by squares and kind; returns false when it is not generated.
bool play(Move_list& list, int from, int to, int kind)
{
    Board& bitboard = board_thread().bitboard;
    generate_all_moves(list);
    const Move m = find_move(list, from, to, kind);
    if (m == no_move) return false;
    // The move is copied to the front so that callers can take it back with ply 0 and index 0
    // without knowing where it was generated. Its undo record is in slot 0 of the stack.
    list.move[0] = m;
    if (bitboard.colour_move == white)
        make_move_white(0, list, 0);
    else
        make_move_black(0, list, 0);
    return true;
}

struct Castling_case {
    const char* before; // White to move, read as Chess960
    int kind;
    const char* text; // the move as the king taking its rook
    const char* after;
};

// Each way Chess960 castling can go: the make leaves exactly the position of the FEN after it,
// its incremental key the full key of that FEN, and the take-back the position before. The
// mirrored cases drive Black's twins.
TEST(MakeTakeBack, Chess960CastlingReachesTheFenAfterItAndComesBack)
{
    Board_thread& thread = board_thread();
    Board& bitboard = thread.bitboard;
    init_random_keys();
    // The king ends on the g- or c-file and the rook beside it on the f- or d-file, wherever they
    // began. The rows cover a king that stays put (g1h1: only the rook moves, to f1), a rook that
    // stays put (e1d1: only the king moves, to c1), and the two exchanging squares (d1c1). With
    // FAfa the inner rook castles and the one on h1 remains.
    const Castling_case cases[] {
        { "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1", castle_king_side, "g1h1",
            "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b ha - 1 1" },
        { "1rk4r/pppppppp/8/8/8/8/PPPPPPPP/1RK4R w HBhb - 0 1", castle_queen_side, "c1b1",
            "1rk4r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b hb - 1 1" },
        { "3rk2r/pppppppp/8/8/8/8/PPPPPPPP/3RK2R w HDhd - 0 1", castle_queen_side, "e1d1",
            "3rk2r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b hd - 1 1" },
        { "r3kr2/pppppppp/8/8/8/8/PPPPPPPP/R3KR2 w FAfa - 0 1", castle_king_side, "e1f1",
            "r3kr2/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b fa - 1 1" },
        { "r3k1r1/pppppppp/8/8/8/8/PPPPPPPP/R3K1R1 w GAga - 0 1", castle_king_side, "e1g1",
            "r3k1r1/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b ga - 1 1" },
        { "2rk3r/pppppppp/8/8/8/8/PPPPPPPP/2RK3R w HChc - 0 1", castle_queen_side, "d1c1",
            "2rk3r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b hc - 1 1" },
        { "r3kr1r/pppppppp/8/8/8/8/PPPPPPPP/R3KR1R w FAfa - 0 1", castle_king_side, "e1f1",
            "r3kr1r/pppppppp/8/8/8/8/PPPPPPPP/R4RKR b fa - 1 1" },
        { "rkr5/pppppppp/8/8/8/8/PPPPPPPP/RKR5 w CAca - 0 1", castle_king_side, "b1c1",
            "rkr5/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b ca - 1 1" },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPP3/RNBQK2R w KQkq - 0 1", castle_king_side, "e1h1",
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPP3/RNBQ1RK1 b kq - 1 1" },
    };
    for (const Castling_case& c : cases) {
        for (bool mirrored : { false, true }) {
            const auto oriented = [&](const char* fen) {
                return mirrored ? test_support::mirror_fen(fen) : std::string(fen);
            };
            SCOPED_TRACE(oriented(c.before));
            test_support::load(oriented(c.before), true);
            const Board start = bitboard;
            Move_list list {};
            generate_all_moves(list);
            // Stays -1 when no move of the wanted kind is generated, and the assertion below then
            // ends the test before it is used as an index.
            int index = -1;
            for (int i = 0; i < list.move_count; ++i)
                if (move_kind(list.move[i]) == c.kind) index = i;
            ASSERT_GE(index, 0);
            std::string text = c.text;
            // Mirroring swaps the ranks and keeps the files, so g1h1 becomes g8h8.
            if (mirrored) text[1] = text[3] = '8';
            EXPECT_STREQ(king_takes_rook_text(list.move[index]).c_str(), text.c_str());

            const auto i = static_cast<std::uint8_t>(index);
            test_support::with_side_to_move([&](auto us) {
                make_move<us>(0, list, i);
                update_hash_key(us, list, i, thread.undo_stack[0]);
            });
            // Loading the expected position overwrites the record, so the position the make
            // produced is copied out first and put back before the take-back.
            const Board made = bitboard;
            test_support::load(oriented(c.after), true);
            EXPECT_TRUE(test_support::same_board(bitboard, made));

            bitboard = made;
            // The colour comes from the starting position, because the make has already passed the
            // move to the other side.
            test_support::with_colour(start.colour_move == white ? white : black,
                [&](auto us) { unmake_move<us>(0, list, i); });
            bitboard.hash_key = start.hash_key;
            EXPECT_TRUE(test_support::same_board(start));
        }
    }
}

TEST(MakeMove, DoubleAdvanceSetsEnPassantAndUndoRecord)
{
    Board_thread& thread = board_thread();
    Board& bitboard = thread.bitboard;
    test_support::load(test_support::start_fen);
    // These are leftovers with the flag down. The undo record must still carry them, or a
    // take-back would not restore the board exactly.
    bitboard.taking_passage_x = 6;
    bitboard.taking_passage_y = 3;
    Move_list list {};
    ASSERT_TRUE(play(list, 12, 28, quiet));
    EXPECT_EQ(bitboard.taking_passage_yes, 1);
    EXPECT_EQ(bitboard.taking_passage_x, 4);
    // The square passed over is e3, file 4 and rank 2 from zero, not the pawn's new square e4.
    EXPECT_EQ(bitboard.taking_passage_y, 2);
    EXPECT_EQ(bitboard.colour_move, 0);
    const Undo_record& r = thread.undo_stack[0];
    EXPECT_EQ(std::vector<int>({ r.taking_passage_yes, r.taking_passage_x, r.taking_passage_y,
                  r.castling_Q, r.castling_K, r.castling_q, r.castling_k }),
        std::vector<int>({ 0, 6, 3, 1, 1, 1, 1 }));
}

struct Rights_case {
    const char* fen;
    int from, to, kind;
    const char* rights_after; // K Q k q
};

TEST(MakeMove, CastlingRightsLostOnlyWhereTheRuleSays)
{
    Board& bitboard = board_thread().bitboard;
    // A right goes when its king or rook leaves home or its rook is captured on the corner: h1
    // takes h8 costs both K and k, leaving "0101". A rook leaving c1 costs nothing. A promotion on
    // a8 without a capture leaves q as it was.
    const Rights_case cases[] {
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 4, 5, quiet, "0011" },
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 4, 6, castle_king_side, "0011" },
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0, 1, quiet, "1011" },
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 7, 63, capture, "0101" },
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0, 56, capture, "1010" },
        { "r3k2r/8/8/8/8/8/8/R1R1K2R w KQkq - 0 1", 2, 3, quiet, "1111" },
        { "rn2k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1", 49, 56, capture_promote_knight, "1110" },
        { "n3k2r/1P6/8/8/8/8/8/R3K2R w KQk - 0 1", 49, 56, capture_promote_queen, "1110" },
        { "4k3/P7/8/8/8/8/8/4K3 w KQkq - 0 1", 48, 56, promote_queen, "1111" },
        { "r3k2r/8/8/8/8/8/4K3/8 b kq - 0 1", 60, 58, castle_queen_side, "0000" },
    };
    for (const auto& c : cases) {
        // The standard reading keeps rights as written even without rooks, which the a7-a8 row
        // needs in order to start with all four.
        test_support::load(c.fen);
        Move_list list {};
        ASSERT_TRUE(play(list, c.from, c.to, c.kind)) << c.fen;
        const std::string rights { static_cast<char>('0' + bitboard.castling_K),
            static_cast<char>('0' + bitboard.castling_Q),
            static_cast<char>('0' + bitboard.castling_k),
            static_cast<char>('0' + bitboard.castling_q) };
        EXPECT_EQ(rights, c.rights_after) << c.fen;
    }
}

TEST(MakeMove, MaterialOfCapturesPromotionsAndEnPassant)
{
    Board& bitboard = board_thread().bitboard;
    // e5xd6 en passant removes the pawn on d5.
    test_support::load("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    // Set by hand to the worth of one pawn, so the capture must bring it to exactly 0. The
    // captured pawn is on 35, one rank below the arrival square 43.
    bitboard.value_black_material = 100;
    Move_list list {};
    ASSERT_TRUE(play(list, 36, 43, en_passant));
    EXPECT_EQ(bitboard.black_name_from_coord[35], 0);
    EXPECT_EQ(bitboard.value_black_material, 0);

    test_support::load("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    bitboard.value_white_material = 100;
    bitboard.value_black_material = 600;
    ASSERT_TRUE(play(list, 49, 56, capture_promote_knight));
    // The pawn goes and a knight comes: 100 - 100 + 400 = 400. Black loses the rook on a8: 600 -
    // 600 = 0.
    EXPECT_EQ(bitboard.value_white_material, 400);
    EXPECT_EQ(bitboard.value_black_material, 0);
    unmake_move_white(0, list, 0);
    EXPECT_EQ(bitboard.value_white_material, 100);
    EXPECT_EQ(bitboard.value_black_material, 600);
    EXPECT_EQ(bitboard.white_name_from_coord[49], pawn);

    // Material is unsigned 16-bit and wraps.
    test_support::load("4k3/8/8/8/8/8/3p4/4KQ2 w - - 0 1");
    ASSERT_TRUE(play(list, 4, 11, capture));
    // The total was still 0 after loading, and 0 - 100 wraps to 65536 - 100 = 65436.
    EXPECT_EQ(bitboard.value_black_material, 65436);
}

TEST(MakeMove, UnknownKindOnlyHandsOverTheMove)
{
    Board& bitboard = board_thread().bitboard;
    test_support::load("4k3/8/8/8/8/8/8/4K3 w - e3 0 1");
    const Board before = bitboard;
    Move_list list {};
    // Kind 9 moves no piece, so the king stays on e1. Passing the turn and clearing the en-passant
    // flag happen whatever the kind, and the take-back has to undo both.
    list.move[0] = make_move_value(6, 4, 5, 9, 0);
    list.move_count = 1;
    make_move_white(0, list, 0);
    EXPECT_EQ(bitboard.colour_move, 0);
    EXPECT_EQ(bitboard.taking_passage_yes, 0);
    EXPECT_EQ(bitboard.white_name_from_coord[4], king);
    unmake_move_white(0, list, 0);
    EXPECT_TRUE(test_support::same_board(before));
}

} // namespace
