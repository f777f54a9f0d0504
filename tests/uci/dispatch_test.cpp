/*
 * Sends command lines to the UCI dispatcher and checks both what it prints and what it leaves in
 * the global hash table and keys. The prefix match and the Hash value parser are tested directly,
 * without any engine state. The other tests run in a fixture that starts with "uci", which puts a
 * default table in place, and ends by freeing it. Since that state is global, each test dirties
 * the table itself before the command that should reset it.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "board/keys.h"
#include "hash/hash.h"
#include "support/streams.h"
#include "support/transcript.h"
#include "uci/dispatch.h"
#include "uci/options.h"

namespace {

using transcript::uci_answer;

// An empty result means the command was silent, which several tests below require.
std::string dispatch(const std::string& line)
{
    return test_support::printed([&] { uci_dispatch(line); });
}

// The match is by prefix, so "ucinewgame" also matches "uci": code that tells the two apart has to
// try the longer word first.
TEST(CommandIs, ComparesTheLeadingCharactersExactly)
{
    const struct {
        const char* line;
        const char* word;
        bool matches;
    } cases[] = {
        { "uci", "uci", true },
        { "ucinewgame", "uci", true },
        { "ucix", "uci", true },
        { "uc", "uci", false },
        { " uci", "uci", false },
        { "UCI", "uci", false },
        { "", "go", false },
        { "goodbye", "go", true },
        { "g", "go", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(command_is(c.line, c.word), c.matches) << '"' << c.line << "\" " << c.word;
}

// One character is skipped after "Hash value" whatever it is, so "value64" loses its 6 and gives
// 4. The result is kept in 16 bits: 70000 - 65536 is 4464, and -1 becomes 65535.
TEST(ParseHashValue, ReadsTheNumberOneCharacterAfterHashValue)
{
    const struct {
        const char* line;
        std::uint16_t value;
    } cases[] = {
        { "setoption name Hash value 64", 64 },
        { "setoption name Hash value 0", 0 },
        { "setoption name Hash value 2000", 2000 },
        { "setoption name Hash value64", 4 },
        { "setoption name Hash value  12", 12 },
        { "setoption name Hash value +7x", 7 },
        { "setoption name Hash value -1", 65535 },
        { "setoption name Hash value 70000", 4464 },
        // Out of the int range: saturated as the C library reads it, then kept in 16 bits.
        { "setoption name Hash value 99999999999999999999", 65535 },
        { "setoption name Hash value -99999999999999999999", 0 },
        { "setoption name Hash value x", 0 },
        { "setoption name Hash value ", 0 },
        { "setoption name Hash value", 0 },
        { "setoption name hash value 64", 0 },
        { "setoption name Threads value 4", 0 },
        { "Hash value 8 and Hash value 16", 8 },
    };
    for (const auto& c : cases) EXPECT_EQ(parse_hash_value(c.line), c.value) << c.line;
}

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(dispatch("uci"), uci_answer); }
    void TearDown() override
    {
        // A "setoption name Threads" among the lines started helpers at once.
        dispatch("setoption name Threads value 1");
        hash_table.delete_hash();
    }
};

// The masks are 32768 entries per unit of size, less one: 64 * 32768 - 1 is 2097151. The value
// 2000 ends at the mask of 1024, and "value64" at that of 4.
TEST_F(Dispatcher, SetoptionResizesOnlyForANonZeroHashValue)
{
    const struct {
        const char* line;
        u64 mask;
    } cases[] = {
        { "setoption name Hash value 0", 32767 },
        { "setoption name Hash value 64", 2097151 },
        { "setoption name Hash value 2000", 33554431 },
        { "setoption name Hash value64", 131071 },
        { "setoption name Hash value 1", 32767 },
        { "setoption name Threads value 4", 32767 },
    };
    for (const auto& c : cases) {
        // Goes back to the default table, so that no row sees the size left by the one before.
        ASSERT_EQ(dispatch("uci"), uci_answer);
        hash_table.save_hash_score(5, 0x77, 10, hash_exact, 3);
        EXPECT_EQ(dispatch(c.line), "") << c.line;
        EXPECT_EQ(hash_table.hash_mask, c.mask) << c.line;
        // A new size always starts empty.
        if (c.mask != 32767) {
            EXPECT_EQ(hash_table.fields(5).score_key, 0u) << c.line;
        }
    }
}

TEST_F(Dispatcher, NewGameClearsTheTableAndItsAgeSilently)
{
    for (const char* line : { "ucinewgame", "ucinewgamex" }) {
        hash_table.hash_age = 9;
        hash_table.save_hash_score(5, 0x77, 10, hash_exact, 3);
        hash_table.save_hash_move(5, 0, 0x77, Move_list {}, 3);
        EXPECT_EQ(dispatch(line), "") << line;
        EXPECT_EQ(hash_table.hash_age, 0) << line;
        // The key is put together from the saved parts, 0x77 in the upper half and slot 5 in the
        // lower, so it would find the entry had it survived.
        EXPECT_EQ(
            hash_table.look_hash_score_white(u64 { 0x77 } << 32 | 5, 0, 0, 100, 100), no_score);
        EXPECT_EQ(hash_table.fields(5).move_key, 0u) << line;
    }
}

TEST_F(Dispatcher, EveryUciMakesFreshKeysAndAFreshTable)
{
    // Copied before the command, which overwrites the keys in place.
    const u64 key = piece_square_key[1][pawn][12];
    // A size other than the default, so that the mask of 32767 below proves the table was made
    // anew.
    hash_table.resize_hash(64);
    hash_table.hash_age = 7;
    hash_table.save_hash_score(5, 0x77, 10, hash_exact, 3);
    EXPECT_EQ(dispatch("ucix"), uci_answer);
    EXPECT_NE(piece_square_key[1][pawn][12], key);
    EXPECT_EQ(hash_table.hash_mask, 32767u);
    EXPECT_EQ(hash_table.hash_age, 0);
    EXPECT_EQ(hash_table.fields(5).score_key, 0u);
}

} // namespace
