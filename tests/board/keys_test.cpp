#include <gtest/gtest.h>

#include "board/keys.h"
#include "support/position.h"

namespace {

TEST(RandomKeys, GeneratorAndFirstTableEntry)
{
    const std::uint32_t saved = random_state;
    random_state = 1;
    for (std::uint32_t expected : { 41u, 18467u, 6334u, 26500u, 19169u })
        EXPECT_EQ(random_draw(), expected);

    random_state = 1;
    init_random_keys();
    EXPECT_EQ(piece_square_key[0][1][0], 0x6C118C5F33C24AE1ULL);
    EXPECT_EQ(piece_square_key[0][0][0], 0u);
    // 768 entries of five draws each: a second fill continues the sequence.
    const u64 first = piece_square_key[1][6][63];
    init_random_keys();
    EXPECT_NE(piece_square_key[1][6][63], first);
    random_state = saved;
}

TEST(PositionKey, StartKeyIsPinnedAndEnPassantAddsItsTerm)
{
    Board& bitboard = board_thread().bitboard;
    // The keys drawn first from the generator's first state: a change to the draws, the tables
    // or the terms of the key shows here.
    const std::uint32_t saved = random_state;
    random_state = 1;
    init_random_keys();
    random_state = saved;
    test_support::load(test_support::start_fen);
    EXPECT_EQ(bitboard.hash_key, 0x57DB5D19A051DCC0ULL);

    test_support::load("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 2");
    const u64 with_en_passant = bitboard.hash_key;
    bitboard.taking_passage_yes = 0;
    compute_hash_key();
    EXPECT_EQ(with_en_passant ^ bitboard.hash_key, (u64 { 4 ^ 2 } ^ key_taking_passage));
}

TEST(PositionKey, UnknownMoveKindChangesOnlySideAndStateTerms)
{
    Board& bitboard = board_thread().bitboard;
    init_random_keys();
    test_support::load("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    Move_list list {};
    list.move[0] = make_move_value(6, 4, 5, 7, 0);
    list.move_count = 1;
    const Undo_record saved { 0, 0, 0, 0, 1, 0, 0 };
    const u64 before = bitboard.hash_key;
    bitboard.castling_K = 0;
    update_hash_key(1, list, 0, saved);
    EXPECT_EQ(bitboard.hash_key, before ^ key_white_move ^ key_castling_K);
}

} // namespace
