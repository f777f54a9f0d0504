#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/game.h"
#include "support/position.h"
#include "support/referee.h"
#include "support/search_output.h"
#include "support/transcript.h"

// Syzygy tablebases through the real engine: its root result and move against Fathom's own
// prober, won endings played out, and every kind of bad path or damaged file.
namespace {

using namespace test_support;
namespace fs = std::filesystem;

// The whole 3-4-5-piece test set beside the repository when it is there, else the few small
// tables committed with the tests (tests/data/syzygy/README.md).
const fs::path committed_tables = fs::path(QUILL_SOURCE_DIR) / "tests/data/syzygy";
const fs::path shared_tables = fs::path(QUILL_SOURCE_DIR) / "../shared/syzygy";

fs::path table_folder()
{
    return fs::exists(shared_tables / "KBNvK.rtbz") ? shared_tables : committed_tables;
}

bool has_tables(const fs::path& folder, const std::string& name)
{
    return fs::exists(folder / (name + ".rtbw")) && fs::exists(folder / (name + ".rtbz"));
}

std::string fathom_program()
{
    for (const char* place : { "/usr/games/fathom", "/usr/bin/fathom" })
        if (fs::exists(place)) return place;
    return "";
}

#define SKIP_WITHOUT_SYZYGY()                                                                      \
    if (!transcript::engine_has_syzygy()) GTEST_SKIP() << "this build has no Syzygy prober"

// --- Random legal positions of a table's material -------------------------------------------

struct Placement {
    char squares[64];
    bool white_to_move;
};

std::string fen_of(const Placement& p, const std::string& en_passant = "-")
{
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char piece = p.squares[rank * 8 + file];
            if (piece == ' ') {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += piece;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (rank > 0) fen += '/';
    }
    return fen + (p.white_to_move ? " w - " : " b - ") + en_passant + " 0 1";
}

bool is_playable(const std::string& fen)
{
    load(fen);
    const bool other_in_check
        = with_side_to_move([](auto us) { return king_attacked<opposite(us)>() != 0; });
    return !other_in_check && !legal_moves().empty();
}

// A table name such as "KRPvKR" as a random legal position, either side to move.
Placement random_position(const std::string& table, std::mt19937& random)
{
    for (;;) {
        Placement p;
        std::fill(std::begin(p.squares), std::end(p.squares), ' ');
        p.white_to_move = random() % 2 == 0;
        bool white_piece = true;
        for (const char letter : table) {
            if (letter == 'v') {
                white_piece = false;
                continue;
            }
            int square;
            do {
                square = static_cast<int>(random() % 64);
            } while (p.squares[square] != ' ' || (letter == 'P' && (square < 8 || square >= 56)));
            p.squares[square] = white_piece ? letter : static_cast<char>(letter - 'A' + 'a');
        }
        if (is_playable(fen_of(p))) return p;
    }
}

int square_of(const std::string& text, std::size_t at)
{
    return (text[at + 1] - '1') * 8 + (text[at] - 'a');
}

// The position after a move in UCI text (no castling: the tables' positions have no rights).
std::string fen_after(Placement p, const std::string& move)
{
    const int from = square_of(move, 0);
    const int to = square_of(move, 2);
    char piece = p.squares[from];
    const bool pawn_move = piece == 'P' || piece == 'p';
    if (pawn_move && (from % 8) != (to % 8) && p.squares[to] == ' ')
        p.squares[(from / 8) * 8 + to % 8] = ' ';
    if (move.size() == 5)
        piece = static_cast<char>(
            p.white_to_move ? move[4] - 'a' + 'A' : static_cast<unsigned char>(move[4]));
    p.squares[from] = ' ';
    p.squares[to] = piece;
    p.white_to_move = !p.white_to_move;
    std::string en_passant = "-";
    if (pawn_move && (to - from == 16 || from - to == 16)) {
        const int passed = (from + to) / 2;
        en_passant = { static_cast<char>('a' + passed % 8), static_cast<char>('1' + passed / 8) };
    }
    return fen_of(p, en_passant);
}

// --- The oracle ---------------------------------------------------------------------------

// Fathom's result for White: "1-0", "1/2-1/2" or "0-1" (a fifty-move draw counts as a draw).
std::string fathom_result(const fs::path& folder, const std::string& fen)
{
    const Transcript_result run
        = run_command({ fathom_program(), "--path=" + folder.string(), "--test", fen });
    return split_lines(run.output).empty() ? "" : split_lines(run.output).front();
}

// The result after a move: Fathom scores no mate itself.
std::string result_after(const fs::path& folder, const Placement& p, const std::string& move)
{
    load(fen_of(p));
    if (play(move) && checkmated()) return p.white_to_move ? "1-0" : "0-1";
    return fathom_result(folder, fen_after(p, move));
}

std::string for_white(const std::string& own_result, bool white_to_move)
{
    if (own_result == "draw") return "1/2-1/2";
    return (own_result == "win") == white_to_move ? "1-0" : "0-1";
}

// The result the engine's root line claims, as "win", "draw" or "loss".
std::string claimed_result(const std::vector<std::string>& lines)
{
    const std::string prefix = "info string Syzygy root: ";
    for (const std::string& line : lines)
        if (line.starts_with(prefix))
            return line.substr(prefix.size(), line.find(',') - prefix.size());
    return "";
}

std::vector<std::string> tables_in(const fs::path& folder, std::size_t most_pieces)
{
    std::vector<std::string> tables;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string table = name.substr(0, name.find('.'));
        if (entry.path().extension() == ".rtbw" && table.size() <= most_pieces + 1
            && has_tables(folder, table))
            tables.push_back(table);
    }
    std::sort(tables.begin(), tables.end());
    return tables;
}

TEST(Syzygy, RootResultAndMoveAgreeWithFathom)
{
    SKIP_WITHOUT_SYZYGY();
    if (fathom_program().empty()) GTEST_SKIP() << "Debian's fathom is not installed";
    const fs::path folder = table_folder();
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    ASSERT_TRUE(engine.send_line("setoption name SyzygyPath value " + folder.string()));

    std::mt19937 random(31);
    int positions = 0;
    const std::vector<std::string> tables = tables_in(folder, 5);
    for (const std::string& table : tables) {
        for (int i = 0; i < 10; ++i) {
            const Placement p = random_position(table, random);
            const std::string fen = fen_of(p);
            SCOPED_TRACE(fen);
            const std::vector<std::string> lines
                = search(engine, { "position fen " + fen, "go depth 2" });
            ASSERT_FALSE(lines.empty());
            const std::string expected = fathom_result(folder, fen);
            EXPECT_EQ(for_white(claimed_result(lines), p.white_to_move), expected);
            const std::string move = bestmove_of(lines.back());
            EXPECT_EQ(result_after(folder, p, move), expected)
                << "the move " << move << " throws the result away";
            ++positions;
        }
    }
    std::printf(
        "[ oracle   ] %d positions of %zu tables agree with Fathom\n", positions, tables.size());
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
}

// --- Bad paths and damaged files --------------------------------------------------------------

// A folder of tables beside damaged ones, made afresh for a test and removed after it.
class Table_folder {
public:
    explicit Table_folder(const std::string& name)
        : root(fs::temp_directory_path() / ("quill-syzygy-test-" + name))
    {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Table_folder() { fs::remove_all(root); }
    Table_folder(const Table_folder&) = delete;
    Table_folder& operator=(const Table_folder&) = delete;

    void copy_table(const std::string& file)
    {
        fs::copy_file(committed_tables / file, root / file);
    }
    // The first `size` bytes of a table, with its first byte changed when `wrong_magic`.
    void cut_table(const std::string& file, std::size_t size, bool wrong_magic = false)
    {
        std::ifstream in(committed_tables / file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        bytes.resize(std::min(size, bytes.size()));
        if (wrong_magic && !bytes.empty()) bytes[0] = static_cast<char>(bytes[0] ^ 0x55);
        std::ofstream(root / file, std::ios::binary) << bytes;
    }
    // A committed table's bytes, changed by `change`, under the name `name`.
    template <typename Change>
    void damage_table(const std::string& table, const std::string& name, Change change)
    {
        std::ifstream in(committed_tables / table, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        change(bytes);
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    std::string path() const { return root.string(); }
    std::string file(const std::string& name) const { return (root / name).string(); }

private:
    fs::path root;
};

std::string set_path(const std::string& path) { return "setoption name SyzygyPath value " + path; }

// Every info string the engine wrote, in order.
std::vector<std::string> info_strings(const std::string& output)
{
    std::vector<std::string> found;
    for (const std::string& line : split_lines(output))
        if (line.starts_with("info string ")) found.push_back(line.substr(12));
    return found;
}

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The nodes of each iteration of a search, and whether its reports counted table answers.
struct Search_trace {
    std::vector<u64> nodes;
    bool tbhits = false;
};

Search_trace trace_of(const std::vector<std::string>& lines)
{
    Search_trace trace;
    for (const Iteration& it : iterations(lines)) trace.nodes.push_back(it.nodes);
    for (const std::string& line : lines)
        if (line.find(" tbhits ") != std::string::npos) trace.tbhits = true;
    return trace;
}

constexpr const char* queen_ending = "position fen 8/8/8/3k4/8/8/8/KQ6 w - - 0 1";

TEST(SyzygyBadInput, DamagedFilesAreNamedAndLeftOutWhileSoundOnesLoad)
{
    SKIP_WITHOUT_SYZYGY();
    Table_folder folder("damaged");
    folder.copy_table("KQvK.rtbw");
    folder.copy_table("KQvK.rtbz");
    folder.cut_table("KRvK.rtbz", 1000); // truncated
    folder.cut_table("KRvK.rtbw", 0); // zero bytes
    folder.cut_table("KPvK.rtbw", 7824, true); // whole, but not a table
    folder.cut_table("KPvK.rtbz", 64 + 16, true); // a table's size, not a table
    fs::create_directory(folder.file("KNvK.rtbw")); // a folder named like a table
    folder.cut_table("KBvK.rtbw", 48); // shorter than any table

    const Transcript_result run
        = run_transcript("uci\n" + set_path(folder.path()) + "\n" + queen_ending + "\ngo depth 6\n"
            + "position fen 8/8/8/3k4/8/8/8/KR6 w - - 0 1\n" + "go depth 6\nisready\n");
    EXPECT_EQ(run.status, Exit_status::exited(0));
    const std::vector<std::string> said = info_strings(run.output);
    for (const char* problem : {
             "KRvK.rtbz is damaged (1000 bytes, not the size of a whole table)",
             "KRvK.rtbw is empty (0 bytes)",
             "KPvK.rtbw is not a Syzygy table (wrong magic bytes)",
             "KPvK.rtbz is not a Syzygy table (wrong magic bytes)",
             "KNvK.rtbw is a folder, not a table",
             "KBvK.rtbw is damaged (48 bytes, not the size of a whole table)",
         })
        EXPECT_TRUE(contains(said, "Syzygy: " + folder.file(problem))) << problem;
    EXPECT_TRUE(contains(said, "Syzygy tables loaded: 1 WDL and 1 DTZ, up to 3 pieces"));
    // Both searches answer: the queen ending from the tables (all but Qe4+, which hangs the
    // queen, keep the win), the rook ending without them.
    EXPECT_TRUE(contains(said, "Syzygy root: win, 21 of 22 moves keep it")) << run.output;
    EXPECT_EQ(std::count(said.begin(), said.end(), "Syzygy root: win, 21 of 22 moves keep it"), 1);
    EXPECT_NE(run.output.find("readyok"), std::string::npos);
}

const std::string rook_ending = "position fen 8/8/8/3k4/8/8/8/KR6 w - - 0 1";

// The root result a search from `position` claims with the tables of `path`.
std::string root_line_with(const std::string& path, const std::string& position)
{
    const Transcript_result run
        = run_transcript("uci\n" + set_path(path) + "\n" + position + "\ngo depth 4\nisready\n");
    for (const std::string& line : info_strings(run.output))
        if (line.starts_with("Syzygy root: ")) return line;
    return "";
}

// Cut at a whole number of blocks, its header intact, a table passes every test of its size
// alone: its own header must give it away, and the tables beside it must answer as before.
TEST(SyzygyBadInput, ATableCutAtAWholeBlockOrRenamedIsRefusedAndTheRestAnswerAsBefore)
{
    SKIP_WITHOUT_SYZYGY();
    Table_folder folder("cut");
    for (const char* table : { "KQvK.rtbw", "KQvK.rtbz", "KRvK.rtbw", "KRvK.rtbz", "KPvK.rtbw" })
        folder.copy_table(table);
    folder.damage_table("KQvKR.rtbw", "KQvKR.rtbw", [](std::string& b) { b.resize(10192); });
    folder.damage_table("KQvKR.rtbz", "KQvKR.rtbz", [](std::string& b) { b.resize(154448); });
    folder.damage_table("KPvK.rtbz", "KPvK.rtbz", [](std::string& b) { b.resize(80); });
    folder.damage_table("KNvK.rtbw", "KBvK.rtbw", [](std::string&) {});
    folder.damage_table("KQvKQ.rtbw", "KQvKQ.rtbw", [](std::string& b) { b[6] = 0x22; });

    const Transcript_result run = run_transcript("uci\n" + set_path(folder.path()) + "\nisready\n");
    const std::vector<std::string> said = info_strings(run.output);
    for (const char* problem : {
             "KQvKR.rtbw is damaged (10192 bytes where its header gives 20496)",
             "KQvKR.rtbz is damaged (154448 bytes where its header gives 309008)",
             "KPvK.rtbz is damaged (its header runs past the end of the file)",
             "KBvK.rtbw is not the table its name says (its header gives other pieces)",
             "KQvKQ.rtbw is not the table its name says (its header gives other pieces)",
         })
        EXPECT_TRUE(contains(said, "Syzygy: " + folder.file(problem))) << problem << run.output;
    EXPECT_TRUE(contains(said, "Syzygy tables loaded: 3 WDL and 2 DTZ, up to 3 pieces"))
        << run.output;
    for (const std::string& position : { std::string(queen_ending), rook_ending })
        EXPECT_EQ(root_line_with(folder.path(), position),
            root_line_with(committed_tables.string(), position))
            << position;
}

// SyzygyVerify reads every byte: a table whose data was changed where no size or header shows
// it is named and left out, the others load again.
TEST(SyzygyBadInput, VerifyNamesATableWhoseChecksumFailsAndLoadsTheRest)
{
    SKIP_WITHOUT_SYZYGY();
    Table_folder folder("checksum");
    for (const char* table : { "KQvK.rtbw", "KQvK.rtbz", "KRvK.rtbw" }) folder.copy_table(table);
    folder.damage_table("KRvK.rtbz", "KRvK.rtbz", [](std::string& b) { b[5000] ^= 0x40; });

    const Transcript_result run = run_transcript("uci\nsetoption name SyzygyVerify\n"
        + set_path(folder.path()) + "\nsetoption name SyzygyVerify\nisready\n");
    EXPECT_EQ(info_strings(run.output),
        (std::vector<std::string> { "Syzygy: no SyzygyPath to verify",
            "Syzygy tables loaded: 2 WDL and 2 DTZ, up to 3 pieces",
            "Syzygy: " + folder.file("KRvK.rtbz")
                + " is damaged (its checksum does not match its contents)",
            "Syzygy tables loaded: 2 WDL and 1 DTZ, up to 3 pieces, each one's checksum "
            "verified" }));
    EXPECT_NE(run.output.find("readyok"), std::string::npos);
}

// A root the tables ranked reports their result, as a probe scores it, unless the search finds
// a mate: the search's own evaluation of a won ending says nothing of the win.
TEST(Syzygy, ARootInTheTablesReportsTheirResult)
{
    SKIP_WITHOUT_SYZYGY();
    const struct {
        const char* position;
        const char* score;
    } rows[] = {
        { queen_ending, " score cp 800000 " },
        { "position fen 8/8/8/3k4/8/8/8/KQ6 b - - 0 1", " score cp -800000 " },
        // A bishop up, which the evaluation alone scores above 4 pawns.
        { "position fen 8/8/8/3k4/8/8/8/KB6 w - - 0 1", " score cp 0 " },
        { "position fen k7/8/1K6/8/8/8/8/7Q w - - 0 1", " score mate 1 " },
    };
    for (const auto& row : rows) {
        const Transcript_result run = run_transcript("uci\n" + set_path(committed_tables.string())
            + "\n" + row.position + "\ngo depth 6\nisready\n");
        std::string last;
        for (const std::string& line : split_lines(run.output))
            if (line.starts_with("info  nps ")) last = line;
        EXPECT_NE(last.find(row.score), std::string::npos) << row.position << "\n" << last;
    }
}

// Each row: the path as the GUI sets it (FOLDER stands for the committed tables, EMPTY for an
// empty folder), the info strings expected after it, in order.
struct Path_row {
    const char* name;
    std::vector<std::string> paths;
    std::vector<std::string> said;
};

void PrintTo(const Path_row& row, std::ostream* out) { *out << row.name; }

class SyzygyPaths : public testing::TestWithParam<Path_row> { };

std::string with_folders(std::string text, const std::string& empty)
{
    for (const auto& [word, folder] :
        { std::pair<std::string, std::string> { "FOLDER", committed_tables.string() },
            { "EMPTY", empty } })
        for (std::size_t at; (at = text.find(word)) != std::string::npos;)
            text.replace(at, word.size(), folder);
    return text;
}

TEST_P(SyzygyPaths, SayWhatTheyFound)
{
    SKIP_WITHOUT_SYZYGY();
    // Each row its own folder: ctest runs the rows at once, and a row removes its folder at
    // its end.
    Table_folder empty(std::string("empty-") + GetParam().name);
    std::string input = "uci\n";
    for (const std::string& path : GetParam().paths)
        input += set_path(with_folders(path, empty.path())) + "\n";
    const Transcript_result run = run_transcript(input + "isready\n");
    EXPECT_EQ(run.status, Exit_status::exited(0));
    std::vector<std::string> expected;
    for (const std::string& line : GetParam().said)
        expected.push_back(with_folders(line, empty.path()));
    EXPECT_EQ(info_strings(run.output), expected);
}

const std::string loaded = "Syzygy tables loaded: 7 WDL and 7 DTZ, up to 4 pieces";

INSTANTIATE_TEST_SUITE_P(Rows, SyzygyPaths,
    testing::Values(Path_row { "missing_folder", { "/no/such/folder" },
                        { "Syzygy: no such folder: /no/such/folder", "no Syzygy tables loaded" } },
        Path_row { "a_file_not_a_folder", { "FOLDER/KQvK.rtbw" },
            { "Syzygy: not a folder: FOLDER/KQvK.rtbw", "no Syzygy tables loaded" } },
        Path_row { "empty_folder", { "EMPTY" },
            { "Syzygy: no sound tables in EMPTY", "no Syzygy tables loaded" } },
        Path_row { "many_separators", { ":::FOLDER::FOLDER:::" }, { loaded } },
        Path_row { "only_separators", { ":::" }, { "no Syzygy tables loaded" } },
        Path_row { "set_twice", { "FOLDER", "FOLDER" }, { loaded, loaded } },
        Path_row { "a_missing_folder_beside_tables", { "/no/such:FOLDER" },
            { "Syzygy: no such folder: /no/such", loaded } },
        Path_row { "set_then_empty", { "FOLDER", "<empty>" }, { loaded } }),
    [](const testing::TestParamInfo<Path_row>& row) { return std::string(row.param.name); });

TEST(SyzygyBadInput, APathSetDuringASearchTakesEffectAfterIt)
{
    SKIP_WITHOUT_SYZYGY();
    Engine_process engine;
    ASSERT_TRUE(start_deep_search(engine));
    ASSERT_TRUE(engine.send_line(set_path(committed_tables.string())));
    ASSERT_TRUE(engine.send_line("stop"));
    ASSERT_TRUE(engine.read_until_prefix("info string Syzygy tables loaded"));
    const std::string output = engine.output();
    EXPECT_LT(output.find("bestmove"), output.find("info string Syzygy tables loaded"));
    EXPECT_EQ(output.find(" tbhits "), std::string::npos);
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
}

// The path set back to empty releases the tables: the engine searches as one that never had
// them, node for node, and its reports count no table answers.
TEST(SyzygyBadInput, AnEmptyPathSearchesAsWithoutTables)
{
    SKIP_WITHOUT_SYZYGY();
    const std::vector<std::string> search_lines { queen_ending, "go depth 9" };
    Engine_process fresh;
    ASSERT_TRUE(start(fresh));
    const Search_trace without = trace_of(search(fresh, search_lines));

    Engine_process engine;
    ASSERT_TRUE(start(engine));
    ASSERT_TRUE(engine.send_line(set_path(committed_tables.string())));
    const Search_trace with = trace_of(search(engine, search_lines));
    ASSERT_TRUE(engine.send_line(set_path("<empty>")));
    ASSERT_TRUE(engine.send_line("ucinewgame"));
    const Search_trace released = trace_of(search(engine, search_lines));

    EXPECT_TRUE(with.tbhits);
    EXPECT_NE(with.nodes, without.nodes);
    EXPECT_FALSE(released.tbhits);
    EXPECT_EQ(released.nodes, without.nodes);
}

// A GUI may send a position where the side to move can take the king: the search goes on as
// without tables, never handing the prober a position without both kings.
TEST(SyzygyBadInput, AnIllegalPositionIsNeverProbed)
{
    SKIP_WITHOUT_SYZYGY();
    const Transcript_result run = run_transcript("uci\n" + set_path(table_folder().string())
        + "\nposition fen 8/8/1k6/4q3/8/2P5/1QK5/8 w - - 0 1\ngo depth 8\nisready\n");
    EXPECT_EQ(run.status, Exit_status::exited(0));
    EXPECT_NE(run.output.find("readyok"), std::string::npos);
}

// Castling rights are no part of a table: a root that has them, in Chess960 as in standard
// chess, is searched as without tables.
TEST(SyzygyBadInput, ARootWithCastlingRightsIsNotRanked)
{
    SKIP_WITHOUT_SYZYGY();
    for (const char* setup : { "", "setoption name UCI_Chess960 value true\n" }) {
        const Transcript_result run
            = run_transcript("uci\n" + std::string(setup) + set_path(committed_tables.string())
                + "\nposition fen r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1\ngo depth 5\nisready\n");
        EXPECT_EQ(run.status, Exit_status::exited(0));
        EXPECT_EQ(run.output.find("Syzygy root"), std::string::npos) << setup;
        EXPECT_NE(run.output.find("bestmove"), std::string::npos);
    }
}

// --- Won endings played out -------------------------------------------------------------------

struct Ending_start {
    const char* fen;
    const char* tables; // the tables it needs
};

// King, bishop and knight against king, and queen against rook, from several starts, every one
// a win for the side to move.
const Ending_start won_starts[] = {
    { "8/8/4k3/8/8/8/8/KBN5 w - - 0 1", "KBNvK" },
    { "1k6/8/8/8/3NB3/8/8/4K3 w - - 0 1", "KBNvK" },
    { "8/8/8/4k3/8/8/2N5/2B1K3 w - - 0 1", "KBNvK" },
    { "7k/8/8/8/8/8/8/KNB5 w - - 0 1", "KBNvK" },
    { "8/8/2k1r3/8/8/3QK3/8/8 w - - 0 1", "KQvKR" },
    { "8/1r6/8/8/5k2/8/8/Q3K3 w - - 0 1", "KQvKR" },
    { "8/8/8/2k5/5r2/8/8/3QK3 w - - 0 1", "KQvKR" },
    { "8/8/8/8/2r5/3k4/8/4K2Q w - - 0 1", "KQvKR" },
};

game::Result play_out(const Ending_start& start_position, const std::string& path)
{
    Engine_process engines[2];
    for (Engine_process& engine : engines) {
        EXPECT_TRUE(start(engine));
        if (!path.empty()) {
            EXPECT_TRUE(engine.send_line(set_path(path)));
        }
    }
    const game::Result result = game::play(engines, { start_position.fen, "" }, "go nodes 20000");
    game::expect_clean_exits(engines);
    return result;
}

TEST(Syzygy, WonEndingsAreMatedWithinTheFiftyMoveRule)
{
    SKIP_WITHOUT_SYZYGY();
    const fs::path folder = table_folder();
    int played = 0;
    for (const Ending_start& start_position : won_starts) {
        if (!has_tables(folder, start_position.tables)) continue;
        SCOPED_TRACE(start_position.fen);
        ASSERT_TRUE(is_playable(start_position.fen));
        const game::Result result = play_out(start_position, folder.string());
        EXPECT_EQ(result.ending, game::Ending::checkmate) << game::name_of(result.ending);
        std::printf("[ with     ] %s: %s after %zu plies\n", start_position.fen,
            game::name_of(result.ending), result.moves.size());
        ++played;
    }
    EXPECT_GE(played, 4);
}

// A measurement rather than a test: how many of the same starts Quill converts without tables
// (run with --gtest_also_run_disabled_tests).
TEST(Syzygy, DISABLED_ConversionsWithoutTables)
{
    int mated = 0;
    for (const Ending_start& start_position : won_starts) {
        const game::Result result = play_out(start_position, "");
        std::printf("[ without  ] %s: %s after %zu plies\n", start_position.fen,
            game::name_of(result.ending), result.moves.size());
        if (result.ending == game::Ending::checkmate) ++mated;
    }
    std::printf("[ without  ] %d of %zu won starts mated\n", mated, std::size(won_starts));
}

// --- Threads ---------------------------------------------------------------------------------

// Several threads probe the same tables at once (the ThreadSanitizer stage runs this suite).
TEST(ThreadsWithTables, SearchAndAnswerFromTheTables)
{
    SKIP_WITHOUT_SYZYGY();
    const fs::path folder = table_folder();
    for (const char* threads : { "2", "4" }) {
        SCOPED_TRACE(threads);
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        ASSERT_TRUE(engine.send_line(set_path(folder.string())));
        ASSERT_TRUE(engine.send_line(std::string("setoption name Threads value ") + threads));
        // Queen and pawn against queen: captures into the committed tables at every turn.
        const std::vector<std::string> lines
            = search(engine, { "position fen 8/k7/8/4q3/8/2P5/1QK5/8 w - - 0 1", "go depth 7" });
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(trace_of(lines).tbhits);
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
        EXPECT_EQ(engine.output().find("ERROR"), std::string::npos);
    }
}

} // namespace
