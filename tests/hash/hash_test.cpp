/*
 * Tests a hash table of search results: its sizes, the scores a lookup may return, the stores that
 * replace older ones, and how the program ends when no table is allocated. The low bits of a
 * 64-bit key pick the entry and the high half is the check kept in it. An entry has a move half
 * and a score half, each with its own key, depth and age. The fixture allocates the global
 * hash_table before a test and must release it afterwards, since HashMissing tests expect to find
 * p_hash_moves null.
 */
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "hash/hash.h"
#include "movegen/move_list.h"
#include "support/in_child.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The __has_feature call sits in its own nested #if because a preprocessor that lacks it could not
// parse the call. If the check below holds as well, the second definition is identical, which the
// language allows.
#define QUILL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILL_ADDRESS_SANITIZER 1
#endif

namespace {

// The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
constexpr u64 key_of(std::uint32_t high, std::uint32_t low) { return u64 { high } << 32 | low; }

// Keys that share the entry at index 5 of any table, with different checks.
constexpr u64 key_a = key_of(0x1111, 5);
// With the smallest mask, 32767, both keys give 5, so a store under one key competes with a store
// under the other.
constexpr u64 key_b = key_of(0x2222, 5);

// Packs moves into a list in the order given, which matters because the tests store and look up
// moves by their index.
Move_list list_of(std::initializer_list<Move> moves)
{
    Move_list list {};
    for (Move m : moves) add_move(list, move_piece(m), move_from(m), move_to(m), move_kind(m), 0);
    return list;
}

// Squares count from a1 = 0 along the ranks, so e2 is 8 * 1 + 4 = 12 and e4 is 8 * 3 + 4 = 28.
const Move e2e4 = make_move_value(pawn, 12, 28, quiet, 0);
const Move g1f3 = make_move_value(knight, 6, 21, quiet, 0);
const Move b1c3 = make_move_value(knight, 1, 18, quiet, 0);
const Move d2d4 = make_move_value(pawn, 11, 27, quiet, 0);

class Table : public ::testing::Test {
protected:
    void SetUp() override
    {
        hash_table.init_hash();
        hash_table.clear_hash();
        // The age lives in the global object and decides replacements, so each test sets it to a
        // known start instead of relying on what an earlier one left.
        hash_table.hash_age = 0;
    }
    void TearDown() override { hash_table.delete_hash(); }

    // Reads the entry a key maps to without comparing the check, so entry(key_a) also shows what a
    // store under key_b left there.
    Hash_fields entry(u64 key) const { return hash_table.fields(hash_table.entry_index(key)); }
};

TEST(HashSize, IndexedEntriesArePowersOfTwoWithinOneToOneThousandTwentyFourMegabytes)
{
    // One megabyte holds 32768 entries. 3 MB would give 98304, which is rounded up to the power of
    // two 131072; 0 is raised to 1 MB and anything above 1024 is lowered to it.
    const struct {
        std::uint16_t megabytes;
        u64 entries;
    } cases[] = { { 0, 32768 }, { 1, 32768 }, { 2, 65536 }, { 3, 131072 }, { 64, 2097152 },
        { 1024, 33554432 }, { 1025, 33554432 }, { 65535, 33554432 } };
    for (const auto& c : cases)
        EXPECT_EQ(hash_entry_count(c.megabytes), c.entries) << c.megabytes << " MB";
}

TEST_F(Table, AllocationIsZeroedWithTwoEntriesBeyondTheMask)
{
    for (std::uint16_t megabytes : { 1, 3 }) {
        hash_table.resize_hash(megabytes);
        // Stops the test on a wrong mask, because the scan below takes its length from it.
        ASSERT_EQ(hash_table.hash_mask + 1, hash_entry_count(megabytes));
        const auto* bytes = reinterpret_cast<const unsigned char*>(hash_table.p_hash_moves);
        // The mask is the entry count minus one, so mask + 3 covers the two extra entries: 32767 +
        // 3 = 32770 at 1 MB.
        const std::size_t size = (hash_table.hash_mask + 3) * sizeof(Hash_entry);
        std::size_t non_zero = 0;
        for (std::size_t i = 0; i < size; ++i) non_zero += bytes[i] != 0;
        EXPECT_EQ(non_zero, 0u) << megabytes << " MB";
    }
    // Initialising again after the 3 MB table goes back to the 1 MB size.
    hash_table.init_hash();
    EXPECT_EQ(hash_table.hash_mask, 32767u);
}

TEST_F(Table, ScoreLookupsUseTheirBoundsExactly)
{
    constexpr bool white = true;
    constexpr bool black = false;
    const struct {
        bool white_node;
        std::uint8_t type;
        std::int32_t stored;
        std::int32_t alpha;
        std::int32_t beta;
        std::int32_t expected;
    } cases[] = {
        // A cut is a lower bound for White, equality included.
        { white, hash_cut, 120, 119, 120, 120 },
        { white, hash_cut, 120, 120, 121, no_score },
        // Exact and all scores only fail low for White, equality excluded.
        { white, hash_exact, 50, 51, 52, 50 },
        { white, hash_exact, 50, 50, 51, no_score },
        { white, hash_all, 50, 51, 52, 50 },
        { white, hash_all, 50, 50, 51, no_score },
        // Black mirrors both rules.
        { black, hash_cut, -30, -30, -29, -30 },
        { black, hash_cut, -30, -31, -30, no_score },
        { black, hash_exact, -30, -32, -31, -30 },
        { black, hash_exact, -30, -31, -30, no_score },
        { black, hash_all, -30, -32, -31, -30 },
        { black, hash_all, -30, -31, -30, no_score },
    };
    const Move_list list = list_of({ e2e4 });
    for (const auto& c : cases) {
        hash_table.clear_hash();
        hash_table.save_best_hash(4, list, 0, key_a, c.stored, c.type);
        // The remaining depth is 6 - 2 = 4, exactly the stored depth, so depth never refuses and
        // the bound alone decides. For White a cut needs stored >= beta (120 against 120 passes,
        // against 121 fails), while the other types need stored < alpha. For Black a cut needs
        // stored <= alpha and the others stored > beta.
        const std::int32_t found = c.white_node
            ? hash_table.look_hash_score_white(key_a, 2, 6, c.alpha, c.beta)
            : hash_table.look_hash_score_black(key_a, 2, 6, c.alpha, c.beta);
        EXPECT_EQ(found, c.expected)
            << (c.white_node ? "white" : "black") << " type " << int { c.type } << " alpha "
            << c.alpha << " beta " << c.beta;
    }
}

TEST_F(Table, ScoreNeedsTheSameCheckAndAtLeastTheAskedDepth)
{
    // A cut of 200 against beta 100 always passes White's bound, which leaves only the check, the
    // entry and the depth to refuse it.
    hash_table.save_best_hash(4, list_of({ e2e4 }), 0, key_a, 200, hash_cut);
    // Remaining depth asked = depth_max - ply.
    EXPECT_EQ(hash_table.look_hash_score_white(key_a, 2, 6, 0, 100), 200);
    EXPECT_EQ(hash_table.look_hash_score_white(key_a, 0, 4, 0, 100), 200);
    // Asks for 6 - 1 = 5, one more than the stored 4.
    EXPECT_EQ(hash_table.look_hash_score_white(key_a, 1, 6, 0, 100), no_score);
    // Asks for 3 - 7 = -4; the comparison must be signed, as a wrapped value would look like a
    // huge depth and be refused.
    EXPECT_EQ(hash_table.look_hash_score_white(key_a, 7, 3, 0, 100), 200);
    // Same entry, other check; same check, other entry.
    EXPECT_EQ(hash_table.look_hash_score_white(key_b, 2, 6, 0, 100), no_score);
    EXPECT_EQ(hash_table.look_hash_score_white(key_of(0x1111, 6), 2, 6, 0, 100), no_score);
    // Bits of the low half above the mask do not change the entry.
    EXPECT_EQ(hash_table.look_hash_score_white(key_of(0x1111, 5 + 32768), 2, 6, 0, 100), 200);
}

TEST_F(Table, HalvesAreReplacedByAgeAndDepthEachByItsOwnRule)
{
    // The move half keeps a deeper move of the current search only; the score half keeps a
    // deeper score of the current search and the one before it. Neither compares the key.
    const struct {
        // The first store has depth 6. At age 8, depth 5 replaces the move, whose age differs, but
        // not the score, which is only one search old; at age 9 both go. Equal depth replaces both
        // even within the same search.
        std::uint8_t stored_age;
        std::uint8_t age;
        std::uint8_t depth;
        bool move_replaced;
        bool score_replaced;
    } cases[] = {
        { 7, 7, 5, false, false },
        { 7, 7, 6, true, true },
        { 7, 7, 7, true, true },
        { 7, 8, 5, true, false },
        { 7, 9, 5, true, true },
        { 7, 8, 0, true, false },
    };
    for (const auto& c : cases) {
        hash_table.clear_hash();
        hash_table.hash_age = c.stored_age;
        hash_table.save_best_hash(6, list_of({ e2e4 }), 0, key_a, 11, hash_exact);
        hash_table.hash_age = c.age;
        // Key, move, score and type all differ from the first store, so each field shows which
        // store it came from.
        hash_table.save_best_hash(c.depth, list_of({ g1f3 }), 0, key_b, 22, hash_cut);

        const Hash_fields e = entry(key_a);
        const auto trace = ::testing::Message()
            << "stored at age " << int { c.stored_age } << ", store at age " << int { c.age }
            << " depth " << int { c.depth };
        // The halves are checked apart because one entry can hold the new move beside the old
        // score, as in the rows with age 8.
        if (c.move_replaced) {
            EXPECT_EQ(e.move_key, 0x2222u) << trace;
            EXPECT_EQ(e.move, g1f3) << trace;
            EXPECT_EQ(e.move_depth, c.depth) << trace;
            EXPECT_EQ(e.move_age, c.age) << trace;
        } else {
            EXPECT_EQ(e.move_key, 0x1111u) << trace;
            EXPECT_EQ(e.move, e2e4) << trace;
            EXPECT_EQ(e.move_depth, 6) << trace;
            EXPECT_EQ(e.move_age, c.stored_age) << trace;
        }
        if (c.score_replaced) {
            EXPECT_EQ(e.score_key, 0x2222u) << trace;
            EXPECT_EQ(e.score, 22) << trace;
            EXPECT_EQ(e.score_type, hash_cut) << trace;
            EXPECT_EQ(e.score_depth, c.depth) << trace;
            EXPECT_EQ(e.score_age, c.age) << trace;
        } else {
            EXPECT_EQ(e.score_key, 0x1111u) << trace;
            EXPECT_EQ(e.score, 11) << trace;
            EXPECT_EQ(e.score_type, hash_exact) << trace;
            EXPECT_EQ(e.score_depth, 6) << trace;
            EXPECT_EQ(e.score_age, c.stored_age) << trace;
        }
    }
}

TEST_F(Table, EmptyHalvesAreAlwaysWritten)
{
    // An empty slot is recognised by its key alone, whatever depth and age it carries.
    hash_table.hash_age = 3;
    hash_table.save_best_hash(9, list_of({ e2e4 }), 0, key_a, 11, hash_exact);
    hash_table.clear_hash();
    // Depth 1 at the same age would lose to the depth 9 stored before, so this write succeeds only
    // because the entry was emptied.
    hash_table.save_best_hash(1, list_of({ g1f3 }), 0, key_b, 22, hash_cut);
    EXPECT_EQ(entry(key_b).move, g1f3);
    EXPECT_EQ(entry(key_b).score, 22);
}

TEST_F(Table, HashMoveGoesToTheFrontOnlyWhenTheCheckMatches)
{
    const Move_list original = list_of({ e2e4, g1f3, b1c3, d2d4 });
    // Index 2 makes b1c3 the stored move.
    hash_table.save_best_hash(3, original, 2, key_a, 0, hash_exact);

    Move_list list = original;
    int result = 0;
    hash_table.look_hash_move(list, key_a, result);
    // The result is the index the move had before it went to the front; the moves ahead of it each
    // shift down one place and d2d4 behind it stays.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(list.move[0], b1c3);
    EXPECT_EQ(list.move[1], e2e4);
    EXPECT_EQ(list.move[2], g1f3);
    EXPECT_EQ(list.move[3], d2d4);

    list = original;
    result = 0;
    // key_b reaches the same entry but its check differs, so neither the list nor the result may
    // change.
    hash_table.look_hash_move(list, key_b, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::memcmp(list.move, original.move, sizeof list.move), 0);

    // The stored move is not among these moves (a key collision): the list stays as it was.
    list = list_of({ e2e4, g1f3 });
    hash_table.look_hash_move(list, key_a, result);
    // The result is 1 although nothing was reordered, so a non-zero result does not by itself mean
    // that the hash move was found.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(list.move[0], e2e4);
    EXPECT_EQ(list.move[1], g1f3);
}

TEST_F(Table, ClearingEmptiesBothHalves)
{
    const Move_list original = list_of({ e2e4, g1f3 });
    hash_table.save_best_hash(3, original, 1, key_a, 500, hash_cut);
    hash_table.clear_hash();
    // Had the store survived, its depth 3 >= 0 and score 500 >= 0 would have returned 500.
    EXPECT_EQ(hash_table.look_hash_score_white(key_a, 0, 0, 0, 0), no_score);
    Move_list list = original;
    int result = 0;
    hash_table.look_hash_move(list, key_a, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(list.move[0], e2e4);
}

TEST(HashMissing, EveryOperationEndsTheProgramWithItsOwnMessage)
{
    const struct {
        // The name is the one printed in the message, not always the function called:
        // save_best_hash reports save_best_hash_move, so the score half is called directly in its
        // own case.
        const char* name;
        std::function<void()> operation;
    } cases[] = {
        { "look_hash_score_white", [] { hash_table.look_hash_score_white(1, 0, 1, 0, 0); } },
        { "look_hash_score_black", [] { hash_table.look_hash_score_black(1, 0, 1, 0, 0); } },
        { "look_hash_move",
            [] {
                Move_list list {};
                int result = 0;
                hash_table.look_hash_move(list, 1, result);
            } },
        { "save_best_hash_move",
            [] { hash_table.save_best_hash(1, list_of({ e2e4 }), 0, 1, 0, hash_exact); } },
        { "save_hash_move", [] { hash_table.save_hash_move(0, 0, 1, list_of({ e2e4 }), 1); } },
        { "save_best_hash_score", [] { hash_table.save_best_hash_score(0, 1, 1, 0, hash_exact); } },
        { "save_hash_score", [] { hash_table.save_hash_score(0, 1, 0, hash_exact, 1); } },
    };
    // With a table present the operations would not take the path under test.
    ASSERT_EQ(hash_table.p_hash_moves, nullptr);
    for (const auto& c : cases) {
        // Each operation ends its process, so it runs in a child and the test compares the output
        // and exit status.
        const Child_result child = run_in_child(c.operation);
        EXPECT_EQ(child.output, std::string("Hash::") + c.name + "  p_hash_moves == NULL \n");
        EXPECT_EQ(child.status, Exit_status::exited(1)) << c.name;
    }
}

TEST(HashMissing, ResizingBeforeAnyTableEndsTheProgram)
{
    ASSERT_EQ(hash_table.p_hash_moves, nullptr);
    const Child_result child = run_in_child([] { hash_table.resize_hash(64); });
    EXPECT_EQ(
        child.output, "\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC \xED\xE5\xF7\xE5\xE3\xEE \n");
    EXPECT_EQ(child.status, Exit_status::exited(1));
}

TEST(HashMissing, FailedAllocationEndsTheProgram)
{
#if defined(QUILL_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    const Child_result child = run_in_child([] {
        // The table must exist first, or resizing would end with the message of the test above.
        // The limit of 256 << 20 bytes, 256 MB, comes after it, so only the 1024 MB request fails,
        // and it is set in the child to leave the other tests unaffected.
        hash_table.init_hash();
        const rlimit limit { 256u << 20, 256u << 20 };
        setrlimit(RLIMIT_AS, &limit);
        hash_table.resize_hash(1024);
    });
    EXPECT_EQ(child.output, "\xEF\xE0\xEC\xFF\xF2\xE8 \xED\xE5\xF2 \n");
    EXPECT_EQ(child.status, Exit_status::exited(1));
#endif
}

TEST(HashMissing, ReleasingAndClearingWithoutATableAreHarmless)
{
    // A separate object, so the calls run on a null pointer without touching the global table.
    Hash table;
    table.clear_hash();
    table.delete_hash();
    EXPECT_EQ(table.p_hash_moves, nullptr);
}

} // namespace
