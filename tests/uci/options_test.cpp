/*
 * Sends whole "setoption" lines through the dispatcher and checks three results: the fields of the
 * global engine_options, the side effects on the thread pool and the loaded book, and the contents
 * of the hash table. The SetOption tests mostly go through after(), which puts known values in
 * place, runs one line and hands back the options. The ClearHash tests mark the table, run a line
 * and look whether the marks are gone. Options, pool, book and table are shared by the whole
 * process, so the fixtures and tests put them back when they finish.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "book/book.h"
#include "hash/hash.h"
#include "search/threads.h"
#include "support/polyglot_book.h"
#include "support/streams.h"
#include "support/transcript.h"
#include "uci/dispatch.h"
#include "uci/options.h"

namespace {

// Captures everything printed while the line runs, so an empty result means the command was
// silent.
std::string dispatch(const std::string& line)
{
    return test_support::printed([&] { uci_dispatch(line); });
}

// Every row starts from options that are not the defaults, so a line that is ignored shows as
// the value before it and a value that is clamped shows as the end of the range.
Engine_options before_each_line()
{
    Engine_options options;
    options.threads = 2;
    options.multipv = 4;
    options.ponder = true;
    options.move_overhead_ms = 30;
    options.slow_mover_percent = 80;
    options.limit_strength = true;
    options.elo = 1500;
    options.own_book = false;
    options.book_file = "before.bin";
    return options;
}

// Runs each test against the global options and restores them afterwards, along with the pool,
// which keeps its size when only the struct is assigned.
class SetOption : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Goes through the command because assigning engine_options does not resize the pool. The
        // assignment comes second, so it has the last word on the fields.
        dispatch("setoption name Threads value 1");
        engine_options = Engine_options {};
    }

    // The options after the line, which must be read without a word of output.
    Engine_options after(const std::string& line)
    {
        // Only the struct is reset here. The pool keeps the size an earlier line gave it, whatever
        // threads says.
        engine_options = before_each_line();
        EXPECT_EQ(dispatch(line), "") << line;
        return engine_options;
    }
};

TEST_F(SetOption, SpinValuesAreMatchedByNameClampedIntoRangeAndGarbageIgnored)
{
    // The rows fix both ends of the ranges: MultiPV 1 to 256, Move Overhead 0 to 5000, Slow Mover
    // 10 to 1000, UCI_Elo 800 to 1700 and Threads 1 to 1024. A number too big for an int must
    // still clamp to the near end rather than wrap or be ignored.
    const struct {
        const char* line;
        // A pointer to member lets one table cover several options: after(line).*field reads the
        // field the row names.
        int Engine_options::*field;
        int value;
    } cases[] = {
        { "setoption name MultiPV value 3", &Engine_options::multipv, 3 },
        // The name in any case, with any blanks between the words of the line.
        { "setoption name multipv value 3", &Engine_options::multipv, 3 },
        { "setoption name MULTIPV value 3", &Engine_options::multipv, 3 },
        { "setoption   name  MultiPV   value  3  ", &Engine_options::multipv, 3 },
        { "setoption name MultiPV value +3", &Engine_options::multipv, 3 },
        { "setoption name MultiPV value 256", &Engine_options::multipv, 256 },
        { "setoption name MultiPV value 257", &Engine_options::multipv, 256 },
        { "setoption name MultiPV value 0", &Engine_options::multipv, 1 },
        { "setoption name MultiPV value -5", &Engine_options::multipv, 1 },
        { "setoption name MultiPV value 99999999999999999999", &Engine_options::multipv, 256 },
        { "setoption name MultiPV value -99999999999999999999", &Engine_options::multipv, 1 },
        // Not a whole number, or no value at all: the option keeps what it had.
        { "setoption name MultiPV value x", &Engine_options::multipv, 4 },
        { "setoption name MultiPV value 3x", &Engine_options::multipv, 4 },
        { "setoption name MultiPV value 3 5", &Engine_options::multipv, 4 },
        { "setoption name MultiPV value 2.5", &Engine_options::multipv, 4 },
        { "setoption name MultiPV value -", &Engine_options::multipv, 4 },
        { "setoption name MultiPV value", &Engine_options::multipv, 4 },
        { "setoption name MultiPV value ", &Engine_options::multipv, 4 },
        { "setoption name MultiPV", &Engine_options::multipv, 4 },
        // Not the option's name: no "name" word, a name cut or run on, a name split differently.
        { "setoption MultiPV value 3", &Engine_options::multipv, 4 },
        { "setoption name value 3", &Engine_options::multipv, 4 },
        { "setoption name MultiPVx value 3", &Engine_options::multipv, 4 },
        { "setoption name Multi PV value 3", &Engine_options::multipv, 4 },
        { "setoption name MultiPV MultiPV value 3", &Engine_options::multipv, 4 },
        { "setoption name Move Overhead value 250", &Engine_options::move_overhead_ms, 250 },
        { "setoption name move   OVERHEAD value 250", &Engine_options::move_overhead_ms, 250 },
        { "setoption name MoveOverhead value 250", &Engine_options::move_overhead_ms, 30 },
        { "setoption name Move Overhead value 5001", &Engine_options::move_overhead_ms, 5000 },
        { "setoption name Move Overhead value -1", &Engine_options::move_overhead_ms, 0 },
        { "setoption name Slow Mover value 9", &Engine_options::slow_mover_percent, 10 },
        { "setoption name Slow Mover value 1001", &Engine_options::slow_mover_percent, 1000 },
        { "setoption name UCI_Elo value 0", &Engine_options::elo, 800 },
        { "setoption name uci_elo value 1700", &Engine_options::elo, 1700 },
        { "setoption name UCI_Elo value 99999999999", &Engine_options::elo, 1700 },
        { "setoption name UCI_Elo value elo", &Engine_options::elo, 1500 },
        { "setoption name Threads value 3", &Engine_options::threads, 3 },
        { "setoption name threads value 1024", &Engine_options::threads, 1024 },
        { "setoption name Threads value 1025", &Engine_options::threads, 1024 },
        { "setoption name Threads value 0", &Engine_options::threads, 1 },
        { "setoption name Threads value four", &Engine_options::threads, 2 },
    };
    for (const auto& c : cases) EXPECT_EQ(after(c.line).*c.field, c.value) << c.line;
}

TEST_F(SetOption, CheckValuesAreTrueOrFalseInAnyCase)
{
    // Only the words true and false count, so 0, 1 and no are ignored. Ponder and
    // UCI_LimitStrength start true and OwnBook starts false, so an accepted value has to flip the
    // field and an ignored one leaves it.
    const struct {
        const char* line;
        bool Engine_options::*field;
        bool value;
    } cases[] = {
        { "setoption name Ponder value false", &Engine_options::ponder, false },
        { "setoption name ponder value FALSE", &Engine_options::ponder, false },
        { "setoption name Ponder value 0", &Engine_options::ponder, true },
        { "setoption name Ponder value no", &Engine_options::ponder, true },
        { "setoption name Ponder value false false", &Engine_options::ponder, true },
        { "setoption name Ponder value", &Engine_options::ponder, true },
        { "setoption name Ponder", &Engine_options::ponder, true },
        { "setoption name OwnBook value True", &Engine_options::own_book, true },
        { "setoption name OwnBook value 1", &Engine_options::own_book, false },
        { "setoption name Own Book value true", &Engine_options::own_book, false },
        { "setoption name UCI_LimitStrength value false", &Engine_options::limit_strength, false },
        { "setoption name UCI_LimitStrength value", &Engine_options::limit_strength, true },
    };
    for (const auto& c : cases) EXPECT_EQ(after(c.line).*c.field, c.value) << c.line;
}

TEST_F(SetOption, StringValueIsTheRestOfTheLineAndEmptyWithoutOne)
{
    // Unlike the spin and check options, a missing value is not ignored here but sets the empty
    // string. "before.bin" therefore survives only where the name fails to match, as with
    // BookFile. The name matches in any case, but the value keeps its own.
    const struct {
        const char* line;
        const char* value;
    } cases[] = {
        { "setoption name Book File value books/main.bin", "books/main.bin" },
        { "setoption name book file value My Books/main.bin", "My Books/main.bin" },
        // The line is read word by word: runs of blanks inside the value become one.
        { "setoption name Book File value a  b ", "a b" },
        { "setoption name Book File value <empty>", "" },
        { "setoption name Book File value", "" },
        { "setoption name Book File", "" },
        { "setoption name BookFile value x.bin", "before.bin" },
    };
    for (const auto& c : cases) EXPECT_EQ(after(c.line).book_file, c.value) << c.line;
}

TEST_F(SetOption, NoOptionChangesForALineThatNamesNone)
{
    // Whole structs are compared, so a line that changes some unrelated option is noticed too.
    const Engine_options untouched = before_each_line();
    for (const char* line : { "setoption", "setoption name", "setoption value 3",
             "setoption name Contempt value 4", "setoption name value", "setoptionx name MultiPV",
             "setoption name \x01\xff value \x80" })
        EXPECT_TRUE(after(line) == untouched) << line;
}

// What a line that sets an option starts at once, and no other line does: Threads resizes the
// pool of search threads; OwnBook and Book File let the loaded book go, the same value again
// included, so that a GUI can have a mended file read again by naming it again.
TEST_F(SetOption, ASetValueTakesEffectAtOnce)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time from sharing one file.
    const fs::path book = fs::temp_directory_path() / ("quill options " + std::to_string(getpid()));
    test_support::write_book(book.string(), { { "position startpos", "e2e4", 1 } });
    const struct {
        const char* line;
        // The pool size after the line, which carries over from row to row: "value four" is
        // ignored and leaves the 2 set by the row before. Reordering the rows changes these
        // numbers.
        int threads;
        bool book_let_go;
    } cases[] = {
        { "setoption name Threads value 3", 3, false },
        { "setoption name threads value 2", 2, false },
        { "setoption name Threads value four", 2, false },
        { "setoption name Threads", 2, false },
        { "setoption name Threads value 0", 1, false },
        { "setoption name Threads value 4", 4, false },
        { "setoption name OwnBook value true", 4, true },
        { "setoption name ownbook value TRUE", 4, true },
        { "setoption name OwnBook value false", 4, true },
        { "setoption name OwnBook value 1", 4, false },
        { "setoption name Book File value a.bin", 4, true },
        { "setoption name Book File", 4, true },
        { "setoption name BookFile value a.bin", 4, false },
        { "setoption name MultiPV value 3", 4, false },
        { "setoption name Threads value 1", 1, false },
    };
    for (const auto& c : cases) {
        std::string why;
        // Loaded again for each row, since the row before may have let the book go and a row
        // expecting it to stay would then fail.
        ASSERT_TRUE(load_book(book.string(), why)) << why;
        after(c.line);
        // Asks the pool itself, because after() has set engine_options.threads back to 2 even
        // where the pool has 4.
        EXPECT_EQ(thread_count(), c.threads) << c.line;
        EXPECT_EQ(book_loaded(), !c.book_let_go) << c.line;
    }
    // The last row leaves the book loaded, so it is dropped here before its file goes and before
    // another test runs.
    unload_book();
    fs::remove(book);
}

// The defaults the "uci" reply announces are the options a fresh engine plays with: set to them,
// every option is back where it started.
TEST_F(SetOption, TheAnnouncedDefaultsAreTheOptionsOfAFreshEngine)
{
    // Starting away from the defaults makes a default that is announced wrongly, or not applied,
    // show up in the final comparison.
    engine_options = before_each_line();
    std::istringstream reply(transcript::uci_answer);
    int defaults = 0;
    for (std::string line; std::getline(reply, line);) {
        const std::size_t type = line.find(" type ");
        const std::size_t value = line.find(" default ");
        // Keeps only lines that begin with "option name " and announce a default; an option
        // without one has nothing to set.
        if (line.rfind("option name ", 0) != 0 || value == std::string::npos) continue;
        // 12 is the length of "option name ". The name runs up to " type ", so a name of several
        // words, such as Move Overhead, stays whole.
        const std::string name = line.substr(12, type - 12);
        if (name == "Hash") continue;
        const std::size_t end = line.find(" min ", value);
        // 9 is the length of " default ". The text stops before " min ", so "default 30 min 0"
        // gives "30"; without a range it runs to the end of the line.
        const std::string text
            = line.substr(value + 9, end == std::string::npos ? end : end - value - 9);
        // Uses dispatch() rather than after(), which would reset the options before each line and
        // lose the defaults already set.
        EXPECT_EQ(dispatch("setoption name " + name + " value " + text), "") << line;
        ++defaults;
    }
    // The count catches an option line that is no longer recognised, which the comparison below
    // would miss for a field that before_each_line() leaves alone.
    EXPECT_EQ(defaults, transcript::engine_has_syzygy() ? 14 : 10);
    EXPECT_TRUE(engine_options == Engine_options {});
}

// Gives each test a table of its own: the "uci" command runs first and the table is deleted at the
// end. OtherNamesLeaveTheTableAlone fills the table with no Hash size sent before, so it relies on
// that command to have one.
class ClearHash : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(dispatch("uci"), transcript::uci_answer); }
    void TearDown() override { hash_table.delete_hash(); }

    // Leaves three marks for table_is_empty() to look for: a nonzero age, a score and a move, the
    // last two at index 5 with key part 0x77.
    static void fill_table()
    {
        hash_table.hash_age = 9;
        hash_table.save_hash_score(5, 0x77, 10, hash_exact, 3);
        hash_table.save_hash_move(5, 0, 0x77, Move_list {}, 3);
    }
    // True only when all three marks of fill_table() are gone, so the index and key here must
    // match the ones used there.
    static bool table_is_empty()
    {
        // The lookup takes the full key: 0x77 shifted up 32 bits, with 5 in the low bits, is
        // 0x7700000005, which leads back to the entry saved at index 5 under 0x77.
        return hash_table.hash_age == 0
            && hash_table.look_hash_score_white(u64 { 0x77 } << 32 | 5, 0, 0, 100, 100) == no_score
            && hash_table.fields(5).move_key == 0;
    }
};

// The button empties the table as a new game does, whatever follows its name, and keeps the
// table's size.
TEST_F(ClearHash, ThePressedButtonEmptiesTheTableSilently)
{
    ASSERT_EQ(dispatch("setoption name Hash value 4"), "");
    // Taken after the resize, so that any later difference comes from the button.
    const u64 mask = hash_table.hash_mask;
    for (const char* line : { "setoption name Clear Hash", "setoption name clear hash",
             "setoption  name  CLEAR   Hash  ", "setoption name Clear Hash value",
             "setoption name Clear Hash value now" }) {
        // Filled again for every line, or the later ones would find a table the first had already
        // emptied.
        fill_table();
        EXPECT_EQ(dispatch(line), "") << line;
        EXPECT_TRUE(table_is_empty()) << line;
        EXPECT_EQ(hash_table.hash_mask, mask) << line;
    }
}

TEST_F(ClearHash, OtherNamesLeaveTheTableAlone)
{
    // Near misses: half the name, the words run together, a word too many, and no "name" word.
    // Hash without a value must not clear the table either.
    for (const char* line :
        { "setoption name Clear", "setoption name Hash", "setoption name ClearHash",
            "setoption name Clear Hash Now", "setoption Clear Hash" }) {
        fill_table();
        EXPECT_EQ(dispatch(line), "") << line;
        EXPECT_FALSE(table_is_empty()) << line;
    }
}

} // namespace
