// The opening book through the engine (OwnBook, Book File): a book the test writes answers at
// once with one of its moves; analysis, pondering and chosen moves are searched; a book that
// cannot be used is reported once and the engine plays on without it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/polyglot_book.h"
#include "support/position.h"
#include "support/referee.h"
#include "support/search_output.h"
#include "uci/position.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;
using namespace std::chrono_literals;

// What "at once" may take on a loaded machine: no search runs, so this is only the pipes.
constexpr auto at_once = 2s;

const std::string startpos = "position startpos";
const std::string open_game = "position startpos moves e2e4 e7e5";
const std::string castling = "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
const std::string no_rights = "position fen r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1";
const std::string not_in_book = "position startpos moves g1f3";
const std::string after_ep = "position startpos moves e2e4 a7a6 e4e5 d7d5";

const std::vector<Book_line> book_lines = {
    { startpos, "e2e4", 3 },
    { startpos, "g1f3", 0 },
    { startpos, "d2d4", 1 },
    { open_game, "g1f3", 1 },
    { castling, "e1h1", 1 },
    // Rights the position no longer has: not a move here.
    { no_rights, "e1h1", 1 },
    { after_ep, "e5d6", 1 },
};

class OwnBook : public testing::Test {
protected:
    // A blank in the folder's name, as in many a Windows path a GUI sends.
    fs::path folder = fs::temp_directory_path() / ("quill own book " + std::to_string(getpid()));
    std::string book;

    void SetUp() override
    {
        fs::create_directories(folder);
        book = (folder / "test book.bin").string();
        write_book(book, book_lines);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    bool start_with_book(Engine_process& engine, const std::string& path, bool own_book = true)
    {
        return start(engine)
            && engine.send_line(
                std::string("setoption name OwnBook value ") + (own_book ? "true" : "false"))
            && engine.send_line("setoption name Book File value " + path);
    }
};

// What one "go" wrote, from the line after it up to its "bestmove".
std::vector<std::string> answer_to(
    Engine_process& engine, const std::string& position, const std::string& go)
{
    return search(engine, { position, go });
}

// Whether a search ran: it reports each iteration it finishes.
bool searched(const std::vector<std::string>& lines)
{
    return std::any_of(lines.begin(), lines.end(),
        [](const std::string& line) { return is_iteration_report(line); });
}

TEST_F(OwnBook, AnswersAtOnceWithAMoveOfTheBook)
{
    struct Case {
        std::string position;
        const char* go;
        std::set<std::string> moves;
    };
    const Case cases[] = {
        { startpos, "go wtime 60000 btime 60000", { "e2e4", "d2d4" } },
        { startpos, "go movetime 5000", { "e2e4", "d2d4" } },
        { startpos, "go depth 30", { "e2e4", "d2d4" } },
        { open_game, "go wtime 60000 btime 60000 winc 1000 binc 1000", { "g1f3" } },
        // Stored as the king taking its rook; played as the king's own move.
        { castling, "go movetime 5000", { "e1g1" } },
        { after_ep, "go movetime 5000", { "e5d6" } },
    };
    Engine_process engine;
    ASSERT_TRUE(start_with_book(engine, book));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position + ", " + c.go);
        for (int repeat = 0; repeat < 8; ++repeat) {
            const auto sent = std::chrono::steady_clock::now();
            const std::vector<std::string> lines = answer_to(engine, c.position, c.go);
            ASSERT_FALSE(lines.empty());
            EXPECT_LE(std::chrono::steady_clock::now() - sent, at_once);
            EXPECT_EQ(lines.size(), 1u) << lines.front();
            EXPECT_EQ(lines.back(), "bestmove " + bestmove_of(lines.back()));
            EXPECT_EQ(c.moves.count(bestmove_of(lines.back())), 1u) << lines.back();
        }
    }
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
}

// The book answers only a "go" that wants a move played; everything else is the search's, and a
// book move that is not legal here is said to be so and searched over.
TEST_F(OwnBook, TheSearchAnswersWhereTheBookMustNot)
{
    struct Case {
        std::string position;
        std::vector<std::string> commands;
        bool own_book;
        const char* info_string; // nullptr: none
        const char* move; // nullptr: any legal move
    };
    const Case cases[] = {
        { not_in_book, { "go depth 3" }, true, nullptr, nullptr },
        { startpos, { "go infinite", "stop" }, true, nullptr, nullptr },
        { startpos, { "go ponder", "stop" }, true, nullptr, nullptr },
        { startpos, { "go depth 3 searchmoves c2c4" }, true, nullptr, "c2c4" },
        { startpos, { "go depth 3" }, false, nullptr, nullptr },
        // A Polyglot book holds standard chess: silent in Chess960.
        { startpos, { "setoption name UCI_Chess960 value true", "go depth 3" }, true, nullptr,
            nullptr },
        { no_rights, { "go depth 3" }, true, "info string book move e1h1 is not legal here",
            nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position + ", " + c.commands.front());
        Engine_process engine;
        ASSERT_TRUE(start_with_book(engine, book, c.own_book));
        std::vector<std::string> commands = c.commands;
        commands.insert(commands.begin(), c.position);
        const std::vector<std::string> lines = search(engine, commands);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(searched(lines)) << "not searched";
        const auto info = std::find_if(lines.begin(), lines.end(),
            [](const std::string& line) { return line.starts_with("info string"); });
        if (c.info_string == nullptr) {
            EXPECT_EQ(info, lines.end()) << *info;
        } else {
            ASSERT_NE(info, lines.end());
            EXPECT_EQ(*info, c.info_string);
        }
        const std::string move = bestmove_of(lines.back());
        load_position(c.position);
        if (c.move != nullptr) {
            EXPECT_EQ(move, c.move);
        } else {
            EXPECT_TRUE(is_legal(move)) << lines.back();
        }
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
    }
}

// A file that is no book never stops the games: the engine says why once, searches every move,
// and says it again only after the options name a book anew.
TEST_F(OwnBook, ABrokenBookIsReportedOnceAndPlayedWithout)
{
    // Why a file is refused is the book module's own table; here, only that the reason reaches
    // the GUI once: a missing file, and a device, which a Windows engine sees as no file at all.
    const std::string missing = (folder / "missing.bin").string();
    const struct {
        std::string path;
        std::string why;
        std::string windows_why = ""; // the Windows engine's, where it differs
    } cases[] = {
        { missing, "book file " + missing + " not found" },
        { "/dev/zero", "book file /dev/zero is not a regular file",
            "book file /dev/zero not found" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const bool windows = engine_command().front() == "wine";
        const std::string why = windows && !c.windows_why.empty() ? c.windows_why : c.why;
        const std::string said = "info string " + why + ": playing without the book\n";
        Engine_process engine;
        ASSERT_TRUE(start_with_book(engine, c.path));
        for (const char* go : { "go depth 3", "go movetime 100", "go depth 2" }) {
            const std::vector<std::string> lines = search(engine, { startpos, go });
            ASSERT_FALSE(lines.empty());
            EXPECT_TRUE(searched(lines));
            load_position(startpos);
            EXPECT_TRUE(is_legal(bestmove_of(lines.back()))) << lines.back();
        }
        EXPECT_EQ(count_of(engine.output(), said), 1) << engine.output();
        EXPECT_EQ(count_of(engine.output(), "info string"), 1);

        // Named again, the book is tried again, and a good one is then used.
        ASSERT_TRUE(engine.send_line("setoption name Book File value " + c.path));
        ASSERT_FALSE(search(engine, { startpos, "go depth 2" }).empty());
        EXPECT_EQ(count_of(engine.output(), said), 2);
        ASSERT_TRUE(engine.send_line("setoption name OwnBook value true"));
        ASSERT_FALSE(search(engine, { startpos, "go depth 2" }).empty());
        EXPECT_EQ(count_of(engine.output(), said), 3);
        ASSERT_TRUE(engine.send_line("setoption name Book File value " + book));
        const std::vector<std::string> lines = search(engine, { startpos, "go depth 2" });
        ASSERT_FALSE(lines.empty());
        EXPECT_FALSE(searched(lines));
        EXPECT_EQ(count_of(engine.output(), said), 3);

        engine.close_input();
        EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
        EXPECT_EQ(engine.output().find("WARNING"), std::string::npos);
    }
}

} // namespace
