// What every GUI relies on while the engine thinks: a stop is obeyed at once wherever the search
// is, no answer comes later than the time given, analysis never ends by itself, "isready" is
// answered, and an engine whose GUI has gone does not search on.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/end_search.h"
#include "support/engine_process.h"
#include "support/position.h"
#include "support/referee.h"
#include "support/search_output.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

// Positions where the capture search explodes: nearly every node is a quiescence node.
constexpr const char* exploding_fens[] = {
    "k7/pp6/qqqqqqqq/8/8/QQQQQQQQ/6PP/7K w - - 0 1",
    "k7/qqqqqqqq/qqqqqqqq/8/8/QQQQQQQQ/QQQQQQQQ/7K w - - 0 1",
    "qqqqqqqk/qqqqqqqq/q7/8/8/7Q/QQQQQQQQ/KQQQQQQQ w - - 0 1",
};

// Generous bounds: a loaded machine or a sanitizer build must not make these flake.
constexpr auto answer_within = 120s;

// The engine's "bestmove" names a legal move of the position, judged by our own generator.
void expect_legal_bestmove(const std::string& fen, const std::string& line)
{
    test_support::load(fen);
    const std::vector<std::string> legal = legal_moves();
    EXPECT_NE(std::find(legal.begin(), legal.end(), bestmove_of(line)), legal.end())
        << line << " in " << fen;
}

bool start_search(Engine_process& engine, const std::string& fen, const std::string& go)
{
    return start(engine) && engine.send_line("position fen " + fen) && engine.send_line(go);
}

TEST(GuiPromises, StopAndTimeAreObeyedWhereTheCaptureSearchExplodes)
{
    for (const char* fen : exploding_fens) {
        SCOPED_TRACE(fen);
        {
            Engine_process engine;
            ASSERT_TRUE(start_search(engine, fen, "go infinite"));
            std::this_thread::sleep_for(100ms);
            ASSERT_TRUE(engine.send_line("stop"));
            const auto line = engine.read_until_prefix("bestmove ", answer_within);
            ASSERT_TRUE(line.has_value()) << "no answer to stop";
            expect_legal_bestmove(fen, *line);
        }
        {
            Engine_process engine;
            ASSERT_TRUE(start_search(engine, fen, "go movetime 300"));
            const auto line = engine.read_until_prefix("bestmove ", answer_within);
            ASSERT_TRUE(line.has_value()) << "no answer after the move time";
            expect_legal_bestmove(fen, *line);
        }
        {
            Engine_process engine;
            ASSERT_TRUE(start_search(engine, fen, "go infinite"));
            std::this_thread::sleep_for(100ms);
            ASSERT_TRUE(engine.send_line("quit"));
            EXPECT_EQ(engine.wait_exit(answer_within), Exit_status::exited(1));
            EXPECT_NE(
                engine.output().find("Quill: quit command. I am terminated.\n"), std::string::npos);
            EXPECT_EQ(engine.output().find("bestmove"), std::string::npos);
        }
    }
}

TEST(GuiPromises, EndOfInputDuringASearchEndsItWithAMoveAndStatusZero)
{
    const char* middlegame = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    for (const char* go : { "go infinite", "go depth 30" }) {
        SCOPED_TRACE(go);
        Engine_process engine;
        ASSERT_TRUE(start_search(engine, middlegame, go));
        ASSERT_TRUE(engine.read_until_prefix("info  nps ", answer_within).has_value());
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(answer_within), Exit_status::exited(0));
        EXPECT_EQ(count_of(engine.output(), "bestmove "), 1) << engine.output();
    }
}

// Analysis whose iterations end by themselves (the depth cap, a mate, no legal move) still
// answers only after "stop" or the end of input; "isready" meanwhile is answered from the wait.
// So does analysis cut by a node limit, the GUI's own or a weaker level's.
TEST(GuiPromises, AnalysisNeverAnswersBeforeStop)
{
    struct Case {
        const char* fen;
        const char* last_report; // shows the iterations have ended
        const char* move;
        const char* go = "go infinite";
        const char* option = nullptr;
    };
    const char* middlegame = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const Case cases[] = {
        { "8/8/8/4k3/8/8/8/4K3 w - - 0 1", " depth 50 ", nullptr },
        { "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", " score mate 1 ", "d1d8" },
        { "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", " depth 50 ", "0000" },
        { middlegame, " depth 1 ", nullptr, "go infinite nodes 3000" },
        { middlegame, " depth 1 ", nullptr, "go infinite",
            "setoption name UCI_LimitStrength value true" },
    };
    for (const Case& c : cases) {
        for (const std::string& end : search_ends) {
            SCOPED_TRACE(std::string(c.fen) + ", " + c.go + ", ended by " + end);
            Engine_process engine;
            ASSERT_TRUE(start(engine));
            if (c.option != nullptr) {
                ASSERT_TRUE(engine.send_line(c.option));
            }
            ASSERT_TRUE(engine.send_line("position fen " + std::string(c.fen)));
            ASSERT_TRUE(engine.send_line(c.go));
            ASSERT_TRUE(wait_for_report(engine, c.last_report, answer_within));
            ASSERT_TRUE(engine.send_line("isready"));
            ASSERT_TRUE(engine.read_until_prefix("readyok ", answer_within).has_value());
            if (engine.output().find("bestmove") != std::string::npos) {
                ADD_FAILURE() << "answered unasked";
                continue;
            }

            const auto line = end_search(engine, end, answer_within);
            if (end == "quit") {
                EXPECT_NE(engine.output().find("Quill: quit command. I am terminated.\n"),
                    std::string::npos);
                continue;
            }
            ASSERT_TRUE(line.has_value());
            if (c.move) {
                EXPECT_EQ(bestmove_of(*line), c.move);
            }
            engine.close_input();
            EXPECT_EQ(engine.wait_exit(answer_within), Exit_status::exited(0));
            EXPECT_EQ(count_of(engine.output(), "bestmove "), 1);
            EXPECT_EQ(engine.output().find("Unknown command"), std::string::npos)
                << "the stop was left for the command loop";
        }
    }
}

// Fixed-node searches are what tournament managers send for reproducible games.
TEST(GuiPromises, NodeLimitedSearchesRepeatExactly)
{
    std::vector<std::string> outputs;
    for (int run = 0; run < 2; ++run) {
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        ASSERT_FALSE(
            search(engine, { "position startpos moves e2e4 e7e5 g1f3", "go nodes 5000" }).empty());
        ASSERT_FALSE(search(engine, { "go nodes 20000" }).empty());
        std::string reports;
        for (const std::string& line : split_lines(engine.output()))
            if (is_iteration_report(line))
                reports += without_speed(line) + "\n";
            else if (line.rfind("bestmove ", 0) == 0)
                reports += line + "\n";
        EXPECT_EQ(count_of(reports, "bestmove "), 2);
        outputs.push_back(reports);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

// A Move Overhead larger than the time given leaves nothing to spend, yet the answer is still a
// searched move, not a guess.
TEST(GuiPromises, MoveOverheadBeyondTheTimeGivenStillSearchesDepthOne)
{
    const char* middlegame = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    for (const char* overhead : { "1000", "5000" }) {
        for (const char* go : { "go movetime 500", "go wtime 800 btime 800 winc 100 binc 100" }) {
            SCOPED_TRACE(std::string(go) + ", Move Overhead " + overhead);
            Engine_process engine;
            ASSERT_TRUE(start(engine));
            ASSERT_TRUE(
                engine.send_line(std::string("setoption name Move Overhead value ") + overhead));
            const std::vector<std::string> lines
                = search(engine, { "position fen " + std::string(middlegame), go });
            ASSERT_FALSE(lines.empty());
            const std::vector<Iteration> reports = iterations(lines);
            ASSERT_FALSE(reports.empty()) << "no iteration finished";
            EXPECT_EQ(reports.front().depth, 1);
            expect_legal_bestmove(middlegame, lines.back());
        }
    }
}

TEST(GuiPromises, MateLimitFindsTheMateWithinItsPlies)
{
    // Two rooks: Rb7, then Ra8 mate; no mate in one.
    const std::string fen = "7k/8/8/8/8/8/R7/1R4K1 w - - 0 1";
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    const std::vector<std::string> lines = search(engine, { "position fen " + fen, "go mate 2" });
    ASSERT_FALSE(lines.empty());
    const std::vector<Iteration> reports = iterations(lines);
    ASSERT_FALSE(reports.empty());
    const Iteration& last = reports.back();
    EXPECT_EQ(last.depth, 3);
    EXPECT_EQ(last.score, "mate 2");
    test_support::load(fen);
    for (const std::string& move : last.pv) ASSERT_TRUE(play(move)) << move;
    EXPECT_TRUE(checkmated());
}

} // namespace
