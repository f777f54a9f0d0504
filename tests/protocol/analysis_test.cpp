#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/position.h"
#include "support/referee.h"
#include "support/search_output.h"
#include "support/transcript.h"

// What an analysing GUI relies on, through the real engine: several best lines at once
// (MultiPV), a search restricted to chosen moves (searchmoves), the Clear Hash button, and the
// lines it sends before the "bestmove" of the search under way.
namespace {

using namespace test_support;
using namespace std::chrono_literals;

// White mates with a1a8, wins the queen with d1e3, and has only worse moves besides.
constexpr const char* mate_beside_queen = "7k/4p1pp/8/8/8/4q3/6PP/R2N3K w - - 0 1";
// Three legal moves, for a request of more lines than there are moves.
constexpr const char* three_moves = "7k/8/8/8/8/8/8/K7 w - - 0 1";

std::string position_fen(const char* fen) { return std::string("position fen ") + fen; }

std::string set_multipv(int lines)
{
    return "setoption name MultiPV value " + std::to_string(lines);
}

// The reports of one search grouped by depth, in the order written.
std::map<int, std::vector<Iteration>> reports_by_depth(const std::vector<std::string>& lines)
{
    std::map<int, std::vector<Iteration>> by_depth;
    for (const Iteration& report : iterations(lines)) by_depth[report.depth].push_back(report);
    return by_depth;
}

// Each line of a depth numbered from 1, best first, a different root move each, its moves legal
// on the board kept here from `fen`, and every line of the depth counting the same nodes.
void expect_ranked_lines(const std::vector<Iteration>& lines, const char* fen)
{
    std::set<std::string> first_moves;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Iteration& line = lines[i];
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(line.multipv, static_cast<int>(i + 1));
        ASSERT_FALSE(line.pv.empty());
        EXPECT_TRUE(first_moves.insert(line.pv.front()).second) << line.pv.front() << " twice";
        EXPECT_EQ(line.nodes, lines.front().nodes);
        if (i > 0) {
            EXPECT_LE(score_rank(line.score), score_rank(lines[i - 1].score))
                << line.score << " below " << lines[i - 1].score;
        }
        load(fen);
        for (const std::string& move : line.pv) ASSERT_TRUE(play(move)) << move;
    }
}

TEST(MultiPV, MateQueenAndQuietMovesComeInTheirOrder)
{
    load(mate_beside_queen);
    const std::size_t legal = legal_moves().size();
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    const std::vector<std::string> single
        = search(engine, { position_fen(mate_beside_queen), "go depth 6" });
    const std::vector<std::string> three
        = search(engine, { set_multipv(3), position_fen(mate_beside_queen), "go depth 6" });

    // A mate ends the iterations: depth 1 alone is reported, now in three lines.
    const std::vector<Iteration> one_line = iterations(single);
    ASSERT_EQ(one_line.size(), 1u);
    const std::vector<Iteration> lines = iterations(three);
    ASSERT_EQ(lines.size(), 3u);
    for (const Iteration& line : lines) EXPECT_EQ(line.depth, 1);
    expect_ranked_lines(lines, mate_beside_queen);
    EXPECT_EQ(lines[0].score, one_line[0].score);
    EXPECT_EQ(lines[0].pv, one_line[0].pv);
    EXPECT_EQ(lines[0].score, "mate 1");
    EXPECT_EQ(lines[0].pv.front(), "a1a8");
    EXPECT_EQ(lines[1].pv.front(), "d1e3");
    EXPECT_GT(score_rank(lines[1].score), 500) << lines[1].score;
    EXPECT_LT(score_rank(lines[2].score), score_rank(lines[1].score));
    EXPECT_EQ(bestmove_of(three.back()), "a1a8");

    // Still one currmove line per root move, and the single line is numbered nowhere.
    const auto currmoves = [](const std::vector<std::string>& output) {
        return std::count_if(output.begin(), output.end(),
            [](const std::string& line) { return line.starts_with("info currmove "); });
    };
    EXPECT_EQ(currmoves(single), static_cast<long>(legal));
    EXPECT_EQ(currmoves(three), static_cast<long>(legal));
    EXPECT_EQ(one_line[0].multipv, 0);
}

TEST(MultiPV, ThreeLinesAtEveryDepthFromTheStartPosition)
{
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    const std::vector<std::string> output
        = search(engine, { set_multipv(3), "position startpos", "go depth 6" });
    ASSERT_FALSE(output.empty());

    // The iteration line with " multipv I" before " score", nothing else changed.
    const std::vector<std::string> keywords
        = { "info", "nps", "depth", "seldepth", "multipv", "score", "nodes", "pv" };
    for (const std::string& line : output) {
        if (!is_iteration_report(line)) continue;
        const std::vector<std::string> words = words_of(line);
        ASSERT_GE(words.size(), 16u) << line;
        const std::vector<std::string> at_keywords
            = { words[0], words[1], words[3], words[5], words[7], words[9], words[12], words[14] };
        EXPECT_EQ(at_keywords, keywords) << line;
        EXPECT_TRUE(words[10] == "cp" || words[10] == "mate") << line;
        EXPECT_TRUE(line.ends_with(" ")) << line;
    }

    const auto by_depth = reports_by_depth(output);
    ASSERT_EQ(by_depth.size(), 6u);
    for (const auto& [depth, lines] : by_depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        ASSERT_EQ(lines.size(), 3u);
        expect_ranked_lines(lines, start_fen);
    }
    EXPECT_EQ(bestmove_of(output.back()), by_depth.at(6).front().pv.front());
}

// The lines are the best root moves with their own scores: each line's score is what a search
// of its move alone gives at that depth, and no move left out scores above the last line. A
// bound kept at line 1's score instead of the last line's passes moves that fail low at it.
TEST(MultiPV, LinesAreTheBestMovesEachSearchedAlone)
{
    constexpr int depth = 4;
    constexpr std::size_t wanted = 3;
    load(start_fen);
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    // Each move's score at every depth, from a new game restricted to that move.
    std::map<std::string, std::vector<long>> alone;
    for (const std::string& move : legal_moves()) {
        const std::vector<std::string> output = search(engine,
            { "ucinewgame", "position startpos",
                "go depth " + std::to_string(depth) + " searchmoves " + move });
        for (const Iteration& report : iterations(output))
            alone[move].push_back(score_rank(report.score));
        ASSERT_EQ(alone[move].size(), static_cast<std::size_t>(depth)) << move;
    }

    const std::vector<std::string> output = search(engine,
        { "ucinewgame", set_multipv(wanted), "position startpos",
            "go depth " + std::to_string(depth) });
    for (const auto& [d, lines] : reports_by_depth(output)) {
        SCOPED_TRACE("depth " + std::to_string(d));
        ASSERT_EQ(lines.size(), wanted);
        std::vector<long> best_alone;
        for (const auto& [move, scores] : alone) best_alone.push_back(scores[d - 1]);
        std::sort(best_alone.rbegin(), best_alone.rend());
        for (std::size_t i = 0; i < wanted; ++i) {
            const std::string& move = lines[i].pv.front();
            EXPECT_EQ(score_rank(lines[i].score), alone.at(move)[d - 1]) << move;
            EXPECT_EQ(score_rank(lines[i].score), best_alone[i]) << "line " << i + 1;
        }
    }
}

TEST(MultiPV, NoMoreLinesThanLegalMoves)
{
    load(three_moves);
    const std::vector<std::string> legal = legal_moves();
    ASSERT_EQ(legal.size(), 3u);
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    const std::vector<std::string> output
        = search(engine, { set_multipv(5), position_fen(three_moves), "go depth 4" });
    const auto by_depth = reports_by_depth(output);
    ASSERT_EQ(by_depth.size(), 4u);
    for (const auto& [depth, lines] : by_depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        ASSERT_EQ(lines.size(), 3u);
        expect_ranked_lines(lines, three_moves);
    }
}

// Every report without its speed figure, and the move named.
std::vector<std::string> search_record(
    Engine_process& engine, const std::vector<std::string>& commands)
{
    std::vector<std::string> record;
    const std::vector<std::string> lines = search(engine, commands);
    for (const std::string& line : lines)
        if (is_iteration_report(line)) record.push_back(without_speed(line));
    if (!lines.empty()) record.push_back(lines.back());
    return record;
}

// MultiPV 1 is the plain search whether it was never set, set back after 3, or kept through
// values that are refused.
TEST(MultiPV, OneLineIsThePlainSearch)
{
    const std::vector<std::string> go = { "position startpos moves e2e4 c7c5 g1f3", "go depth 7" };
    std::vector<std::vector<std::string>> records;
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>> {
             {},
             { set_multipv(3), set_multipv(1) },
             { "setoption name MultiPV value 1", "setoption name MultiPV value x",
                 "setoption name MultiPV value", "setoption name MultiPV value 2.5" },
             { "setoption name MultiPV value 0" },
         }) {
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        for (const std::string& option : options) ASSERT_TRUE(engine.send_line(option));
        records.push_back(search_record(engine, go));
        ASSERT_EQ(records.back().size(), 8u);
    }
    for (std::size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i], records[0]) << i;
    for (const std::string& line : records[0]) EXPECT_EQ(line.find("multipv"), std::string::npos);
}

struct Searchmoves_case {
    const char* name;
    int multipv;
    const char* fen;
    const char* moves; // played after the FEN
    const char* go;
    std::vector<std::string> allowed; // empty: every legal move
    int lines_per_depth; // 0: not counted (a timed search may cut its last depth)
    const char* bestmove; // nullptr: any allowed move
};

void PrintTo(const Searchmoves_case& c, std::ostream* out) { *out << c.name; }

std::vector<Searchmoves_case> searchmoves_cases()
{
    const char* start = start_fen;
    const char* mate = mate_beside_queen;
    return {
        // The mate and the queen are there to be taken: only the listed moves may be named.
        { "one_legal_move", 1, mate, "", "go depth 3 searchmoves h2h3", { "h2h3" }, 1, "h2h3" },
        { "one_of_two_is_illegal", 1, mate, "", "go depth 3 searchmoves a1a9 g2g3", { "g2g3" }, 1,
            "g2g3" },
        { "before_the_depth", 1, mate, "", "go searchmoves h2h4 d1e3 depth 3", { "h2h4", "d1e3" },
            1, "d1e3" },
        // No listed move is legal: the whole list is searched, and the mate found.
        { "only_illegal_moves", 1, mate, "", "go depth 3 searchmoves e7e5 h8g8 zzzz a1a1", {}, 1,
            "a1a8" },
        { "after_the_movetime", 1, start, "", "go movetime 300 searchmoves a2a3 h2h3",
            { "a2a3", "h2h3" }, 0, nullptr },
        { "before_the_movetime", 1, start, "", "go searchmoves b1a3 g1h3 movetime 300",
            { "b1a3", "g1h3" }, 0, nullptr },
        { "the_other_sides_moves", 1, start, "e2e4", "go depth 3 searchmoves e2e4 e7e5 e7e6",
            { "e7e5", "e7e6" }, 1, nullptr },
        { "promotion_to_a_knight", 1, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "",
            "go depth 3 searchmoves a7a8n e1d1", { "a7a8n", "e1d1" }, 1, nullptr },
        // As "position ... moves" reads them: no letter promotes to a queen, and a letter after
        // a move that does not promote is passed over.
        { "written_as_position_reads_them", 1, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "",
            "go depth 3 searchmoves a7a8 e1d1q", { "a7a8q", "e1d1" }, 1, nullptr },
        { "castling", 1, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "",
            "go depth 2 searchmoves e1c1 e1g1", { "e1c1", "e1g1" }, 1, nullptr },
        { "two_lines_of_three_moves", 2, start, "", "go depth 4 searchmoves a2a3 b2b3 c2c3",
            { "a2a3", "b2b3", "c2c3" }, 2, nullptr },
        { "three_lines_of_two_moves", 3, mate, "", "go searchmoves h2h3 g2g3 depth 3",
            { "h2h3", "g2g3" }, 2, nullptr },
        { "two_lines_without_the_mate", 2, mate, "", "go depth 3 searchmoves h2h3 d1e3 g2g4",
            { "h2h3", "d1e3", "g2g4" }, 2, "d1e3" },
    };
}

class Searchmoves : public testing::TestWithParam<Searchmoves_case> { };

// Every currmove, every report and running line, and "bestmove" name only listed legal moves.
TEST_P(Searchmoves, OnlyListedLegalMovesAreNamed)
{
    const Searchmoves_case& c = GetParam();
    load(c.fen);
    std::istringstream played(c.moves);
    for (std::string move; played >> move;) ASSERT_TRUE(play(move)) << move;
    const std::vector<std::string> allowed = c.allowed.empty() ? legal_moves() : c.allowed;

    Engine_process engine;
    ASSERT_TRUE(start(engine));
    std::string position = position_fen(c.fen);
    if (*c.moves != '\0') position += std::string(" moves ") + c.moves;
    const std::vector<std::string> output
        = search(engine, { set_multipv(c.multipv), position, c.go });
    ASSERT_FALSE(output.empty()) << "no bestmove";

    // "info currmove" writes a move in four characters, a promotion without its piece.
    std::set<std::string> allowed_currmoves;
    for (const std::string& move : allowed) allowed_currmoves.insert(move.substr(0, 4));
    const auto is_allowed = [&](const std::string& move) {
        return std::find(allowed.begin(), allowed.end(), move) != allowed.end();
    };
    std::set<std::string> searched;
    for (const std::string& line : output) {
        const auto move = root_move_of(line);
        if (!move) continue;
        if (line.starts_with("info currmove ")) {
            EXPECT_TRUE(allowed_currmoves.contains(*move)) << line;
            searched.insert(*move);
        } else {
            EXPECT_TRUE(is_allowed(*move)) << line;
        }
    }
    // Every listed legal move is searched, not only the best of them.
    EXPECT_EQ(searched, allowed_currmoves);

    const std::string best = bestmove_of(output.back());
    EXPECT_TRUE(is_allowed(best)) << best;
    if (c.bestmove) {
        EXPECT_EQ(best, c.bestmove);
    }

    if (c.lines_per_depth > 0) {
        const auto by_depth = reports_by_depth(output);
        ASSERT_FALSE(by_depth.empty());
        for (const auto& [depth, lines] : by_depth)
            EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.lines_per_depth)) << depth;
    }
}

INSTANTIATE_TEST_SUITE_P(GoLines, Searchmoves, testing::ValuesIn(searchmoves_cases()),
    [](const testing::TestParamInfo<Searchmoves_case>& param) { return param.param.name; });

// Lines sent before the "bestmove" are carried out after it, in the order sent: the new
// position, then the option, then the search of that position with that option.
TEST(LinesDuringASearch, AreCarriedOutAfterItInOrder)
{
    Engine_process engine;
    ASSERT_TRUE(start_deep_search(engine));
    for (const std::string& line : { std::string("position startpos moves e2e4"), set_multipv(2),
             std::string("go depth 3"), std::string("stop") })
        ASSERT_TRUE(engine.send_line(line));

    const auto first = engine.read_until_prefix("bestmove ", 120s);
    ASSERT_TRUE(first.has_value());
    load(middlegame_fen);
    EXPECT_TRUE(play(bestmove_of(*first))) << *first;

    const auto second = engine.read_until_prefix("bestmove ", 30s);
    ASSERT_TRUE(second.has_value()) << "the go line sent during the search was lost";
    const std::vector<std::string> output = split_lines(after_line(engine.output(), "bestmove "));
    const auto by_depth = reports_by_depth(output);
    ASSERT_EQ(by_depth.size(), 3u);
    for (const auto& [depth, lines] : by_depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        ASSERT_EQ(lines.size(), 2u);
        for (const Iteration& line : lines) {
            ASSERT_FALSE(line.pv.empty());
            load(start_fen);
            ASSERT_TRUE(play("e2e4"));
            EXPECT_TRUE(play(line.pv.front())) << line.pv.front() << " is no reply to e2e4";
        }
    }
    load(start_fen);
    ASSERT_TRUE(play("e2e4"));
    EXPECT_TRUE(play(bestmove_of(*second))) << *second;

    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), transcript::input_ended);
}

// "ponderhit" without a pondering search and a second "stop" are handled as between searches:
// the one silently, the other as an unknown command.
TEST(LinesDuringASearch, ThoseMeantForASearchAreAnsweredAsBetweenSearches)
{
    Engine_process engine;
    ASSERT_TRUE(start_deep_search(engine));
    for (const char* line : { "ponderhit", "stop", "stop" }) ASSERT_TRUE(engine.send_line(line));
    ASSERT_TRUE(engine.read_until_prefix("bestmove ", 120s).has_value());
    ASSERT_TRUE(engine.send_line("isready"));
    ASSERT_TRUE(engine.read_until_prefix("readyok ").has_value());
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), transcript::input_ended);
    EXPECT_EQ(after_line(engine.output(), "bestmove "), transcript::unknown + transcript::readyok);
}

// The button empties the table as a new game does: the next search counts the same nodes as
// after "ucinewgame", where a search on the filled table counts others.
TEST(ClearHashButton, NextSearchCountsTheNodesOfANewGame)
{
    const std::vector<std::string> go
        = { "position startpos moves d2d4 g8f6 c2c4 e7e6", "go depth 7" };
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    const std::vector<std::string> fresh = search_record(engine, go);
    const std::vector<std::string> on_filled_table = search_record(engine, go);
    ASSERT_NE(on_filled_table, fresh) << "the table makes no difference here: no test";

    ASSERT_TRUE(engine.send_line("setoption name Clear Hash"));
    const std::vector<std::string> cleared = search_record(engine, go);
    ASSERT_TRUE(engine.send_line("ucinewgame"));
    const std::vector<std::string> new_game = search_record(engine, go);
    ASSERT_EQ(fresh.size(), 8u);
    EXPECT_EQ(cleared, new_game);
    EXPECT_EQ(cleared, fresh);
}

} // namespace
