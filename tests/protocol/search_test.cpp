/*
 * Drives the engine as a separate process and checks how its "go" searches start, report, stop and
 * exit. Where the whole exchange can be written beforehand, run_transcript feeds it in one piece
 * and the exact output and exit status are compared; where a command must arrive during a search,
 * an Engine_process is written to and read step by step. Moves are judged on a board kept in the
 * test process: load sets it, play advances it, and first_legal_move and checkmated read it, so
 * each check needs the right load and moves before it. The last line a search returns is its
 * "bestmove" line, and iterations turns the reports before it into depth, score and line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/position.h"
#include "support/referee.h"
#include "support/search_output.h"
#include "support/transcript.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;
using transcript::uci_answer;

TEST(SearchProtocol, GoWithoutAUsableLimitEndsTheEngine)
{
    for (const char* go : { "go winc 1000 binc 1000", "go", "go depth 255", "go movestogo 30" }) {
        SCOPED_TRACE(go);
        // The "isready" after the bad go is there to stay unanswered: the exact comparison fails
        // if a "readyok" follows the message.
        const Transcript_result result
            = run_transcript(std::string("uci\nposition startpos\n") + go + "\nisready\n");
        EXPECT_EQ(result.output, uci_answer + "Quill: illegal go command. I am terminated.\n");
        EXPECT_EQ(result.status, Exit_status::exited(1));
    }
}

TEST(SearchProtocol, NoIterationNamesTheFirstLegalMoveAtOnce)
{
    test_support::load(test_support::start_fen);
    // Reads the board loaded just above, so the load has to come first.
    const std::string first = first_legal_move();
    // A missing or unreadable depth reads as 0: no iteration, so no report before the move.
    for (const char* go : { "go depth 0", "go depth", "go depth x" }) {
        SCOPED_TRACE(go);
        const Transcript_result result
            = run_transcript(std::string("uci\nposition startpos\n") + go + "\n");
        EXPECT_EQ(result.output, uci_answer + "bestmove " + first + "\n");
        EXPECT_EQ(result.status, Exit_status::exited(0));
    }
}

TEST(SearchProtocol, DepthLimitGivesThatManyIterations)
{
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    const std::vector<std::string> lines
        = search(engine, { "position startpos moves e2e4", "go depth 4" });
    ASSERT_FALSE(lines.empty());
    const std::vector<Iteration> reports = iterations(lines);
    ASSERT_EQ(reports.size(), 4u);
    // Report i must have depth i + 1, so a skipped, repeated or reordered iteration fails even
    // when the count is right.
    for (std::size_t i = 0; i < reports.size(); ++i)
        EXPECT_EQ(reports[i].depth, static_cast<int>(i + 1));
    test_support::load(test_support::start_fen);
    // The engine searched the position after e2e4, so the board must take that move too before
    // Black's answer can be judged.
    ASSERT_TRUE(play("e2e4"));
    EXPECT_TRUE(play(bestmove_of(lines.back()))) << lines.back();
    ASSERT_FALSE(reports.back().pv.empty());
    EXPECT_EQ(bestmove_of(lines.back()), reports.back().pv.front());
}

struct Mate_case {
    const char* fen;
    long mate_in; // full moves, negative when the side to move is mated
    const char* bestmove; // nullptr where several first moves mate as fast
};

const Mate_case mate_cases[] = {
    { "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "a1a8" },
    { "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 1, "a8a1" },
    { "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1, "h5f7" },
    { "k7/4P3/1K6/8/8/8/8/8 w - - 0 1", 1, nullptr },
    { "4k3/8/8/8/8/8/8/RR5K w - - 0 1", 2, nullptr },
    { "rr5k/8/8/8/8/8/8/4K3 b - - 0 1", 2, nullptr },
    { "4k3/R7/8/8/8/8/8/1R5K b - - 0 1", -1, "e8d8" },
};

TEST(SearchProtocol, MatesAreReportedInFullMovesWithTheirLine)
{
    // One process serves all rows with no "ucinewgame" between them, so each mate must be found
    // whatever the earlier searches left behind.
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    for (const Mate_case& c : mate_cases) {
        SCOPED_TRACE(c.fen);
        const std::vector<std::string> lines
            = search(engine, { std::string("position fen ") + c.fen, "go depth 6" });
        const std::vector<Iteration> reports = iterations(lines);
        ASSERT_FALSE(reports.empty());
        // A mate ends the search after the iteration that reports it.
        const Iteration& last = reports.back();
        EXPECT_EQ(last.score, "mate " + std::to_string(c.mate_in));
        const std::vector<std::string>& pv = last.pv;
        // The mating side moves first and last, so a mate in 2 is 2 * 2 - 1 = 3 half-moves; being
        // mated in 1 is -2 * -1 = 2, the reply e8d8 and then the mating move. A row with mate_in 0
        // would give an empty line, and pv.front() below needs at least one move.
        const std::size_t half_moves = c.mate_in > 0 ? 2 * c.mate_in - 1 : -2 * c.mate_in;
        ASSERT_EQ(pv.size(), half_moves);
        EXPECT_EQ(bestmove_of(lines.back()), pv.front());
        if (c.bestmove) {
            EXPECT_EQ(pv.front(), c.bestmove);
        }

        // Replaying the line from the root tests the claimed mate independently of the score, and
        // also covers the rows that name no best move.
        test_support::load(c.fen);
        for (const std::string& move : pv) ASSERT_TRUE(play(move)) << move;
        EXPECT_TRUE(checkmated());
    }
}

TEST(SearchProtocol, RootWithoutLegalMoveNamesTheNullMove)
{
    // Stalemate scores 0 at every depth; checkmate is a mate in 0 and ends after depth 1.
    const Transcript_result stalemate
        = run_transcript("uci\nposition fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\ngo depth 3\n");
    EXPECT_EQ(stalemate.output,
        uci_answer
            + "info  nps 0 depth 1 seldepth 0 score cp 0 nodes 0 pv \n"
              "info  nps 0 depth 2 seldepth 0 score cp 0 nodes 0 pv \n"
              "info  nps 0 depth 3 seldepth 0 score cp 0 nodes 0 pv \n"
              "bestmove 0000\n");
    const Transcript_result mated
        = run_transcript("uci\nposition fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo depth 3\n");
    EXPECT_EQ(mated.output,
        uci_answer
            + "info  nps 0 depth 1 seldepth 0 score mate 0 nodes 0 pv \n"
              "bestmove 0000\n");
}

TEST(SearchProtocol, StopEndsAnInfiniteSearchWithALegalMove)
{
    Engine_process engine;
    ASSERT_TRUE(start_deep_search(engine));
    // Marks what had been read before the "stop": without it, reports of earlier iterations would
    // satisfy the check for the cut one.
    const std::size_t from = engine.output().size();
    ASSERT_TRUE(engine.send_line("stop"));
    const auto bestmove = engine.read_until_prefix("bestmove ", 120s);
    ASSERT_TRUE(bestmove.has_value());
    test_support::load(middlegame_fen);
    EXPECT_TRUE(play(bestmove_of(*bestmove))) << *bestmove;
    // The cut iteration is still reported before the move.
    EXPECT_FALSE(iterations(std::string_view(engine.output()).substr(from)).empty());

    // Back in the command loop: the engine answers again.
    ASSERT_TRUE(engine.send_line("isready"));
    EXPECT_TRUE(engine.read_until_prefix("readyok ").has_value());
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
    EXPECT_EQ(engine.output().find("ERROR"), std::string::npos);
}

TEST(SearchProtocol, QuitDuringASearchEndsTheEngineWithoutAMove)
{
    Engine_process engine;
    ASSERT_TRUE(start_deep_search(engine));
    ASSERT_TRUE(engine.send_line("quit"));
    // A "quit" during a search is expected to exit with 1, while the end of input in the command
    // loop gives 0.
    EXPECT_EQ(engine.wait_exit(120s), Exit_status::exited(1));
    const std::string& output = engine.output();
    const std::string message = "Quill: quit command. I am terminated.\n";
    // With a shorter output the unsigned subtraction below would wrap around and substr would
    // throw.
    ASSERT_GE(output.size(), message.size());
    EXPECT_EQ(output.substr(output.size() - message.size()), message);
    EXPECT_EQ(output.find("bestmove"), std::string::npos);
}

TEST(SearchProtocol, IsreadyDuringASearchIsAnsweredAtOnceAndTheSearchGoesOn)
{
    Engine_process engine;
    ASSERT_TRUE(start_deep_search(engine));
    ASSERT_TRUE(engine.send_line("isready"));
    ASSERT_TRUE(engine.read_until_prefix("readyok ", 120s).has_value());
    const std::size_t answered = engine.output().size();
    ASSERT_TRUE(engine.read_until_prefix("info currmove ", 120s).has_value())
        << "the search did not go on";
    ASSERT_TRUE(engine.send_line("stop"));
    ASSERT_TRUE(engine.read_until_prefix("bestmove ", 120s).has_value());
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
    const std::string& output = engine.output();
    EXPECT_NE(output.find("readyok \n\n"), std::string::npos);
    // The first and last occurrence coincide only when there is a single one; the read above has
    // already ruled out that there is none.
    EXPECT_EQ(output.find("bestmove", 0), output.rfind("bestmove")) << "more than one bestmove";
    EXPECT_GT(output.find("bestmove"), answered) << "the search ended at the isready";
}

// Every iteration report without its speed figure.
std::vector<std::string> reports_without_speed(const std::vector<std::string>& lines)
{
    // Speed depends on elapsed time and differs between runs, so it is removed before comparing;
    // lines that are not iteration reports, "bestmove" included, are dropped.
    std::vector<std::string> reports;
    for (const std::string& line : lines)
        if (is_iteration_report(line)) reports.push_back(without_speed(line));
    return reports;
}

TEST(SearchProtocol, NodeCountsRepeatAcrossRunsAndNewGames)
{
    const std::vector<std::string> commands
        = { "position startpos moves d2d4 g8f6 c2c4 e7e6", "go depth 8" };
    std::vector<std::vector<std::string>> runs;
    for (int process = 0; process < 2; ++process) {
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        for (int game = 0; game < 2; ++game) {
            // Sent before the first game as well, so all four runs receive the same commands.
            ASSERT_TRUE(engine.send_line("ucinewgame"));
            runs.push_back(reports_without_speed(search(engine, commands)));
            // Requiring all 8 reports keeps runs that are equally empty or short from passing as
            // equal.
            ASSERT_EQ(runs.back().size(), 8u);
        }
    }
    // Runs 0 and 1 come from the first process, 2 and 3 from the second: a difference in run 1
    // means the first game left something behind, one in run 2 that two fresh processes disagree.
    for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], runs[0]) << "run " << i;
}

} // namespace
