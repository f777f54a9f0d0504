// Several threads (Lazy SMP): the same commands give the same kind of answers as with one thread,
// every line still comes from the main thread, and the helpers never keep the engine from
// answering, stopping or ending. The exact bytes with one thread are the other protocol tests'.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "support/end_search.h"
#include "support/engine_process.h"
#include "support/referee.h"
#include "support/search_output.h"
#include "support/transcript.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

// Generous: a loaded machine, ThreadSanitizer or wine must not make these flake.
constexpr auto answer_within = 120s;
// What "at once" may take after a stop: the next poll of the main thread and the helpers' own,
// on a slow build.
constexpr double at_once = 5.0;

const std::string middlegame = std::string("position fen ") + middlegame_fen;

bool send_all(Engine_process& engine, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        if (!engine.send_line(line)) return false;
    return true;
}

std::string threads(int count) { return "setoption name Threads value " + std::to_string(count); }

// Every move of the line is legal in turn from the position of `command`.
bool legal_line(const std::string& command, const std::vector<std::string>& line)
{
    load_position(command);
    for (const std::string& move : line)
        if (!play(move)) return false;
    return true;
}

void expect_clean_output(const Engine_process& engine)
{
    EXPECT_EQ(engine.output().find("WARNING"), std::string::npos) << engine.output();
    EXPECT_EQ(engine.output().find("ERROR"), std::string::npos) << engine.output();
}

TEST(Threads, TheUciReplyAnnouncesTheOptionAfterHash)
{
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    const std::string& out = engine.output();
    const std::size_t hash = out.find("option name Hash type spin default 1 min 1 max 1024\n");
    ASSERT_NE(hash, std::string::npos) << out;
    const std::string most = transcript::engine_max_threads();
    EXPECT_EQ(out.find("option name Threads type spin default 1 min 1 max " + most + "\n"),
        out.find('\n', hash) + 1)
        << out;
}

// Each search's reports and answer name legal moves only, whatever the threads search beside
// the main one: a helper's line or a torn table entry would show as a move from elsewhere.
TEST(Threads, SearchesWithSeveralThreadsNameLegalLines)
{
    struct Case {
        int threads;
        std::string position;
        std::string go;
        std::vector<std::string> allowed; // empty: any legal move
    };
    const Case cases[] = {
        { 2, "position startpos", "go depth 8", {} },
        { 2, middlegame, "go movetime 700", {} },
        { 4, "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5", "go movetime 500", {} },
        { 4, "position fen 8/8/1k6/8/8/2K5/2P5/8 w - - 0 1", "go depth 14", {} },
        { 2, "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go depth 6", { "d1d8" } },
        { 3, "position startpos", "go depth 7 searchmoves a2a3 h2h4", { "a2a3", "h2h4" } },
        { 2, "position startpos moves e2e4", "go wtime 3000 btime 3000 winc 30 binc 30", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + c.position + ", " + c.go);
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        ASSERT_TRUE(engine.send_line(threads(c.threads)));
        const std::vector<std::string> lines = search(engine, { c.position, c.go });
        ASSERT_FALSE(lines.empty()) << engine.output();
        const std::string best = bestmove_of(lines.back());
        EXPECT_TRUE(legal_line(c.position, { best })) << lines.back();
        if (!c.allowed.empty()) {
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), best), c.allowed.end());
        }
        const std::vector<Iteration> reports = iterations(lines);
        ASSERT_FALSE(reports.empty());
        for (const Iteration& report : reports)
            EXPECT_TRUE(legal_line(c.position, report.pv)) << "depth " << report.depth;
        EXPECT_EQ(best, reports.back().pv.front()) << "the main thread's own line is played";
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(answer_within), Exit_status::exited(0));
        EXPECT_EQ(count_of(engine.output(), "bestmove "), 1);
        expect_clean_output(engine);
    }
}

// "stop" and the end of input answer at once during analysis; "quit" ends the program at once
// with its status, joining helpers that are in the middle of their search.
TEST(Threads, StopQuitAndTheEndOfInputEndASearchOfManyThreadsAtOnce)
{
    for (const int count : { 2, 4 }) {
        for (const std::string& end : search_ends) {
            SCOPED_TRACE(std::to_string(count) + " threads, " + end);
            Engine_process engine;
            ASSERT_TRUE(start(engine));
            ASSERT_TRUE(engine.send_line(threads(count)));
            ASSERT_TRUE(send_all(engine, { middlegame, "go infinite" }));
            ASSERT_TRUE(wait_for_depth(engine, 6));
            const auto sent = std::chrono::steady_clock::now();
            const auto answer = end_search(engine, end, answer_within);
            EXPECT_LE(Seconds(std::chrono::steady_clock::now() - sent).count(), at_once);
            if (end == "quit") continue;
            ASSERT_TRUE(answer.has_value());
            EXPECT_TRUE(legal_line(middlegame, { bestmove_of(*answer) })) << *answer;
            engine.close_input();
            EXPECT_EQ(engine.wait_exit(answer_within), Exit_status::exited(0));
            expect_clean_output(engine);
        }
    }
}

// The nodes the reports count over a whole "go nodes" search: with helpers they count every
// thread, and the limit holds for all of them together, so two threads count about what one
// does (a limit per thread would double it; reports of the main thread alone would halve it).
u64 nodes_reported(int thread_count, const std::string& go)
{
    Engine_process engine;
    if (!start(engine) || !engine.send_line(threads(thread_count))) return 0;
    const std::vector<std::string> lines = search(engine, { middlegame, go });
    u64 total = 0;
    for (const Iteration& report : iterations(lines)) total += report.nodes;
    return total;
}

// The middle of three searches. With helpers the total moves with the iteration the limit cuts:
// a loaded machine once gave 0.60 of one thread's total at 4 threads, where a quiet one gives
// 0.65 to 0.96.
u64 median_nodes_reported(int thread_count, const std::string& go)
{
    std::array<u64, 3> totals {};
    for (u64& total : totals) total = nodes_reported(thread_count, go);
    std::sort(totals.begin(), totals.end());
    return totals[1];
}

TEST(Threads, GoNodesLimitsTheNodesOfAllThreadsTogether)
{
    const std::string go = "go nodes 600000";
    const u64 one = nodes_reported(1, go);
    ASSERT_GT(one, 0u);
    for (const int count : { 2, 4 }) {
        const u64 several = median_nodes_reported(count, go);
        EXPECT_GT(several, one * 6 / 10) << count << " threads";
        EXPECT_LT(several, one * 15 / 10) << count << " threads";
    }
}

// A small "go nodes" (a fuzzed command sequence found it: Threads left at 3, then bounded
// searches of a position) answers at once whatever the threads, and the engine is ready for the
// next command right after its "bestmove": every helper counts against the limit from its first
// node and hears the stop within a few hundred, so none runs on while the main thread waits.
TEST(Threads, ASmallGoNodesAnswersAtOnceAndLeavesNoHelperRunning)
{
    constexpr u64 limit = 2000;
    for (const int count : { 1, 2, 4 }) {
        SCOPED_TRACE(std::to_string(count) + " threads");
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        ASSERT_TRUE(engine.send_line(threads(count)));
        for (int round = 0; round < 3; ++round) {
            const auto sent = std::chrono::steady_clock::now();
            const std::vector<std::string> lines
                = search(engine, { middlegame, "go nodes " + std::to_string(limit) });
            ASSERT_FALSE(lines.empty()) << engine.output();
            EXPECT_TRUE(legal_line(middlegame, { bestmove_of(lines.back()) })) << lines.back();
            ASSERT_TRUE(engine.send_line("isready"));
            ASSERT_TRUE(engine.read_until_prefix("readyok", answer_within).has_value());
            EXPECT_LE(Seconds(std::chrono::steady_clock::now() - sent).count(), at_once);
            // The reports count fewer nodes than the positions the limit counts.
            u64 reported = 0;
            for (const Iteration& report : iterations(lines)) reported += report.nodes;
            EXPECT_LE(reported, limit);
        }
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(answer_within), Exit_status::exited(0));
        expect_clean_output(engine);
    }
}

TEST(Threads, PonderhitAndMultiPvWorkWithHelpers)
{
    {
        SCOPED_TRACE("go ponder, then ponderhit");
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        ASSERT_TRUE(send_all(engine, { threads(2), middlegame, "go ponder movetime 600" }));
        ASSERT_TRUE(wait_for_depth(engine, 4));
        EXPECT_EQ(engine.output().find("bestmove"), std::string::npos) << "answered unasked";
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(engine.send_line("ponderhit"));
        const auto answer = engine.read_until_prefix("bestmove ", answer_within);
        ASSERT_TRUE(answer.has_value());
        EXPECT_LE(Seconds(std::chrono::steady_clock::now() - sent).count(), 0.6 + at_once);
        EXPECT_TRUE(legal_line(middlegame, { bestmove_of(*answer) })) << *answer;
        expect_clean_output(engine);
    }
    {
        SCOPED_TRACE("MultiPV 3");
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        ASSERT_TRUE(send_all(engine, { threads(2), "setoption name MultiPV value 3" }));
        const std::vector<std::string> lines = search(engine, { middlegame, "go depth 7" });
        ASSERT_FALSE(lines.empty());
        const std::vector<Iteration> reports = iterations(lines);
        for (int depth = 1; depth <= 7; ++depth) {
            std::vector<int> numbers;
            for (const Iteration& report : reports) {
                if (report.depth != depth) continue;
                numbers.push_back(report.multipv);
                EXPECT_TRUE(legal_line(middlegame, report.pv)) << "depth " << depth;
            }
            EXPECT_EQ(numbers, (std::vector<int> { 1, 2, 3 })) << "depth " << depth;
        }
        expect_clean_output(engine);
    }
}

// Threads are started and joined as the option changes between searches, with new games and
// table sizes between: every search answers, and the engine ends normally.
TEST(Threads, ChangingThreadsBetweenSearchesNeverHangs)
{
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    // 0 reads as 1; more threads than cores only share them.
    const int counts[] = { 2, 4, 1, 3, 3, 8, 1, 2, 0, 2 };
    int round = 0;
    for (const int count : counts) {
        SCOPED_TRACE("Threads " + std::to_string(count));
        ASSERT_TRUE(engine.send_line(threads(count)));
        if (round % 3 == 0) {
            ASSERT_TRUE(engine.send_line("ucinewgame"));
        }
        if (round % 4 == 1) {
            ASSERT_TRUE(engine.send_line("setoption name Hash value " + std::to_string(round)));
        }
        const std::vector<std::string> lines
            = search(engine, { "position startpos moves e2e4", "go depth 6" });
        ASSERT_FALSE(lines.empty()) << engine.output();
        EXPECT_TRUE(legal_line("position startpos moves e2e4", { bestmove_of(lines.back()) }));
        ++round;
    }
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(answer_within), Exit_status::exited(0));
    expect_clean_output(engine);
}

// A weaker level searches with one thread, so its calibration holds whatever Threads says: its
// reports are those of the one-thread engine to the node (helpers would have changed the table
// the main thread reads, and the nodes it counts).
TEST(Threads, AWeakerLevelSearchesWithOneThread)
{
    std::vector<std::string> reports[2];
    for (const int count : { 1, 4 }) {
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        ASSERT_TRUE(send_all(engine,
            { threads(count), "setoption name UCI_LimitStrength value true",
                "setoption name UCI_Elo value 1500" }));
        const std::vector<std::string> lines = search(engine, { middlegame, "go depth 6" });
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(legal_line(middlegame, { bestmove_of(lines.back()) })) << lines.back();
        for (const std::string& line : lines)
            if (is_iteration_report(line))
                reports[count == 1 ? 0 : 1].push_back(without_speed(line));
        expect_clean_output(engine);
    }
    EXPECT_FALSE(reports[0].empty());
    EXPECT_EQ(reports[0], reports[1]);
}

} // namespace
