/*
 * Writes small Polyglot books to a temporary folder, loads them and checks the lookup, the choice
 * of move and the refusal of broken files. A test loads a book, sets the board with parse_position
 * and then asks for a move, which is looked up for the position on the board at that moment. The
 * loaded book and the board outlive a single call, so the fixture drops the book after each test
 * and tests set the position again before they pick. An empty reason with no move means the
 * position is not in the book or no book is loaded; a refused move comes with its reason.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "board/board.h"
#include "book/book.h"
#include "book/polyglot_key.h"
#include "support/polyglot_book.h"
#include "uci/position.h"

namespace {

namespace fs = std::filesystem;
using test_support::book_entry_bytes;
using test_support::book_move;

constexpr const char* start = "position startpos";
constexpr const char* castling_white = "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* castling_black = "position fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
// The same pieces as castling_white but no rights, so the book's castling move has nothing legal
// to match.
constexpr const char* no_rights = "position fen r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1";
constexpr const char* promoting = "position fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
// The bishop shields its king on e1 from the rook on e7, so a move to d3 follows the bishop's
// movement and is still illegal.
constexpr const char* pinned_bishop = "position fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1";
constexpr const char* after_e4 = "position startpos moves e2e4";
constexpr const char* not_in_book = "position startpos moves g1f3";

u64 key_of(const char* position)
{
    // This replaces the position on the shared board, so a caller must parse its own position
    // again before asking for a move.
    parse_position(position);
    return polyglot_key();
}

// Castling is written as the king taking its own rook, e1h1, while the engine's answer for it is
// e1g1.
struct Line {
    const char* position;
    const char* move;
    std::uint16_t weight;
};

// The book the tests answer from. Lines of one position stay in this order in the file.
const Line book_lines[] = {
    { start, "e2e4", 3 },
    { start, "g1f3", 0 },
    { start, "d2d4", 1 },
    { castling_white, "e1h1", 5 },
    { castling_black, "e8a8", 5 },
    { promoting, "b7b8n", 2 },
    { no_rights, "e1h1", 1 },
    { pinned_bishop, "e2d3", 1 },
    { after_e4, "e7e5", 0 },
    { after_e4, "c7c5", 0 },
};

class Book : public testing::Test {
protected:
    // The process number keeps test processes running at the same time out of each other's
    // folders.
    fs::path folder = fs::temp_directory_path() / ("quill_book_test_" + std::to_string(getpid()));

    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override
    {
        unload_book();
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::string write(
        const std::string& name, const std::vector<std::array<unsigned char, 16>>& entries)
    {
        const fs::path path = folder / name;
        std::ofstream out(path, std::ios::binary);
        for (const auto& e : entries) out.write(reinterpret_cast<const char*>(e.data()), e.size());
        return path.string();
    }

    // The test book, sorted by key as the format requires; the learn field carries the line's
    // number so that decoding can be checked field by field.
    std::string write_test_book()
    {
        struct Keyed {
            u64 key;
            std::uint16_t move, weight;
            std::uint32_t learn;
        };
        // Computing the keys moves the board through the positions of the lines, ending on the
        // last one. Each learn value is 0x01020300 plus the line's number from zero, so its four
        // bytes differ in the first line and a wrong byte order would show.
        std::vector<Keyed> keyed;
        std::uint32_t number = 0;
        for (const Line& l : book_lines)
            keyed.push_back(
                { key_of(l.position), book_move(l.move), l.weight, 0x01020300 + number++ });
        // The sort is stable because lines of one position share a key, and the tests expect them
        // back in the order of the table.
        std::stable_sort(keyed.begin(), keyed.end(),
            [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        std::vector<std::array<unsigned char, 16>> entries;
        for (const Keyed& k : keyed)
            entries.push_back(book_entry_bytes(k.key, k.move, k.weight, k.learn));
        return write("test.bin", entries);
    }

    void load_test_book()
    {
        std::string why;
        // A failed assertion here ends only this helper; the calling test carries on.
        ASSERT_TRUE(load_book(write_test_book(), why)) << why;
        ASSERT_TRUE(book_loaded());
    }
};

std::string pick_text(u64 random, std::string& why)
{
    const Move m = pick_book_move(random, why);
    // The text is copied into the returned string before the temporary from move_text is
    // destroyed.
    return m == no_move ? "none" : move_text(m).c_str();
}

TEST_F(Book, EntriesReadBackFieldByField)
{
    load_test_book();
    ASSERT_EQ(book_entries.size(), std::size(book_lines));
    const std::span<const Book_entry> found = book_entries_for(key_of(start));
    ASSERT_EQ(found.size(), 3u);
    // The Polyglot key of the start position, written out so that an error in the key code cannot
    // cancel itself out between writing and lookup.
    EXPECT_EQ(found[0].key, 0x463b96181691fc9cULL);
    EXPECT_EQ(found[0].move, book_move("e2e4"));
    EXPECT_EQ(found[0].weight, 3);
    EXPECT_EQ(found[0].learn, 0x01020300u);
    EXPECT_EQ(found[1].move, book_move("g1f3"));
    EXPECT_EQ(found[2].learn, 0x01020302u);
    EXPECT_TRUE(book_entries_for(key_of(not_in_book)).empty());
}

TEST_F(Book, AnswersWithALegalMoveAndLeavesTheBoard)
{
    Board_thread& thread = board_thread();
    Board& bitboard = thread.bitboard;
    load_test_book();
    const struct {
        const char* position;
        const char* expected;
    } cases[] = {
        { castling_white, "e1g1" },
        { castling_black, "e8c8" },
        { promoting, "b7b8n" },
        { not_in_book, "none" },
    };
    for (const auto& c : cases) {
        parse_position(c.position);
        unsigned char before[sizeof(Board)], after[sizeof(Board)];
        // Raw bytes are compared, so a change to any field shows, including one that a
        // field-by-field comparison might leave out.
        std::memcpy(before, &bitboard, sizeof(Board));
        const Undo_record undo_before = thread.undo_stack[0];
        std::string why;
        EXPECT_EQ(pick_text(0, why), c.expected) << c.position;
        // A position outside the book gives no move and no reason, since that is not an error.
        EXPECT_EQ(why, "") << c.position;
        std::memcpy(after, &bitboard, sizeof(Board));
        EXPECT_EQ(std::memcmp(before, after, sizeof(Board)), 0) << c.position;
        EXPECT_EQ(std::memcmp(&undo_before, &thread.undo_stack[0], sizeof(Undo_record)), 0)
            << c.position;
    }
    // The castling moves are the generator's own, so the search can play them as they are.
    parse_position(castling_white);
    std::string why;
    EXPECT_EQ(move_kind(pick_book_move(0, why)), castle_king_side);
    parse_position(castling_black);
    EXPECT_EQ(move_kind(pick_book_move(0, why)), castle_queen_side);
}

TEST_F(Book, IllegalBookMoveIsRefusedWithItsReason)
{
    load_test_book();
    const struct {
        const char* position;
        const char* why;
    } cases[] = {
        { no_rights, "book move e1h1 is not legal here" },
        { pinned_bishop, "book move e2d3 is not legal here" },
    };
    for (const auto& c : cases) {
        parse_position(c.position);
        std::string why;
        EXPECT_EQ(pick_book_move(0, why), no_move) << c.position;
        EXPECT_EQ(why, c.why);
    }
}

TEST_F(Book, ChoiceFollowsTheWeights)
{
    load_test_book();
    // The random number is taken modulo the total weight, so a run of consecutive numbers gives
    // the exact proportions: 3 to 1, and never the move of weight 0.
    parse_position(start);
    std::map<std::string, int> chosen;
    std::string why;
    // The weights 3, 0 and 1 total 4. The 400 numbers run through the four remainders 100 times;
    // three of them choose e2e4 and one d2d4.
    for (u64 r = 1000; r < 1400; ++r) ++chosen[pick_text(r, why)];
    EXPECT_EQ(chosen, (std::map<std::string, int> { { "d2d4", 100 }, { "e2e4", 300 } }));

    // With every weight 0, each entry is as likely as the others.
    parse_position(after_e4);
    chosen.clear();
    for (u64 r = 0; r < 10; ++r) ++chosen[pick_text(r, why)];
    EXPECT_EQ(chosen, (std::map<std::string, int> { { "c7c5", 5 }, { "e7e5", 5 } }));

    // The module's own random numbers stay among the moves of weight.
    parse_position(start);
    chosen.clear();
    for (int i = 0; i < 200; ++i) {
        const Move m = pick_book_move(why);
        ++chosen[m == no_move ? "none" : move_text(m).c_str()];
    }
    EXPECT_EQ(chosen.count("g1f3") + chosen.count("none"), 0u);
    // These draws are random, so only the order is checked: at 3 to 1, about 150 of the 200 should
    // be e2e4.
    EXPECT_GT(chosen["e2e4"], chosen["d2d4"]);
    EXPECT_EQ(why, "");
}

TEST_F(Book, BrokenFilesAreRefusedWithAReason)
{
    const u64 key = 0x463b96181691fc9c;
    const auto good = book_entry_bytes(key, book_move("e2e4"), 1, 0);
    const std::string empty = write("empty.bin", {});
    const std::string truncated = write("truncated.bin", { good });
    fs::resize_file(truncated, 15);
    // The first entry has the larger key, so entry 2, counted from one, is the first out of order.
    // Equal keys next to each other are allowed.
    const std::string unsorted
        = write("unsorted.bin", { book_entry_bytes(key + 1, book_move("d2d4"), 1, 0), good, good });
    // Sparse: it takes no disk space, and it must be refused before a byte of it is read.
    const std::string huge = write("huge.bin", {});
    // One whole entry over the limit, 268435456 + 16, so the length is still a multiple of 16 and
    // only the size can be the reason.
    fs::resize_file(huge, book_size_limit + 16);
    const std::string folder_name = folder.string();

    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        { (folder / "missing.bin").string(),
            "book file " + (folder / "missing.bin").string() + " not found" },
        { folder_name, "book file " + folder_name + " is a directory" },
        { "/dev/zero", "book file /dev/zero is not a regular file" },
        { empty, "book file " + empty + " is empty" },
        { truncated,
            "book file " + truncated
                + " is truncated (15 bytes is not a whole number of 16-byte entries)" },
        { unsorted, "book file " + unsorted + " is not sorted by key (entry 2 is out of order)" },
        { huge, "book file " + huge + " is too big (268435472 bytes, at most 268435456)" },
        { "", "no book file given" },
    };
    for (const auto& c : cases) {
        // A refused file also drops the book that was there before it.
        std::string why;
        ASSERT_TRUE(load_book(write("good.bin", { good }), why)) << why;
        EXPECT_FALSE(load_book(c.path, why)) << c.path;
        EXPECT_EQ(why, c.why);
        EXPECT_FALSE(book_loaded()) << c.path;
        parse_position(start);
        // The refused load left its message here; it is cleared to show that picking without a
        // book adds none.
        why.clear();
        EXPECT_EQ(pick_book_move(why), no_move) << c.path;
        EXPECT_EQ(why, "");
    }
}

} // namespace
