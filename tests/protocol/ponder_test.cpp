// Thinking on the opponent's time: "go ponder" searches until the GUI says whether the expected
// reply came ("ponderhit") or not ("stop"), and never answers before; a ponderhit turns it into
// the search its go line asked for, with the clock started at the ponderhit.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/end_search.h"
#include "support/engine_process.h"
#include "support/position.h"
#include "support/referee.h"
#include "support/search_output.h"
#include "uci/position.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

// Generous bounds: a loaded machine, a sanitizer build or wine must not make these flake.
constexpr auto answer_within = 120s;
// Longer than any hard limit below: a clock counted from the "go" would have run out by the
// ponderhit.
constexpr auto ponder_time = 1200ms;
// What "at once" may take: the next poll, on a slow build.
constexpr double at_once = 1.5;

const std::string middlegame
    = "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

bool send_all(Engine_process& engine, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        if (!engine.send_line(line)) return false;
    return true;
}

// "isready" answered: everything written before it is then in output().
bool ready(Engine_process& engine)
{
    return engine.send_line("isready")
        && engine.read_until_prefix("readyok ", answer_within).has_value();
}

// Sends the line and waits for "bestmove": the line and the seconds it took, or nothing.
std::optional<std::pair<std::string, double>> timed_answer(
    Engine_process& engine, const std::string& line)
{
    const auto sent = std::chrono::steady_clock::now();
    if (!engine.send_line(line)) return std::nullopt;
    const auto answer = engine.read_until_prefix("bestmove ", answer_within);
    if (!answer) return std::nullopt;
    return std::pair { *answer, Seconds(std::chrono::steady_clock::now() - sent).count() };
}

// The engine ends normally, having answered exactly once and left nothing for the command loop.
void expect_one_answer_and_clean_exit(Engine_process& engine)
{
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(answer_within), Exit_status::exited(0));
    EXPECT_EQ(count_of(engine.output(), "bestmove "), 1) << engine.output();
    EXPECT_EQ(engine.output().find("WARNING"), std::string::npos) << "a line was left over";
    EXPECT_EQ(engine.output().find("ERROR"), std::string::npos);
}

TEST(Ponder, PonderhitStartsTheGoLinesOwnSearchWithItsClockFromThen)
{
    struct Case {
        const char* go;
        double earliest; // seconds after the ponderhit
        double latest;
        int deeper_than = 0; // the ponder search went past the go line's depth
    };
    const Case cases[] = {
        // The soft limit, a third of the move time, counts from the ponderhit too.
        { "go ponder movetime 1000", 1.0 / 3 - 0.03, 0.95 + at_once },
        { "go ponder wtime 2000 btime 2000 winc 0 binc 0", 0, 0.95 + at_once },
        // Already as deep as the go line asked: it answers at once.
        { "go ponder depth 3", 0, at_once, 3 },
        { "go ponder nodes 50000", 0, at_once },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        ASSERT_TRUE(send_all(engine, { middlegame, c.go }));
        std::this_thread::sleep_for(ponder_time);
        ASSERT_TRUE(ready(engine)) << "isready unanswered while pondering";
        EXPECT_EQ(engine.output().find("bestmove"), std::string::npos) << "answered unasked";
        if (c.deeper_than != 0) {
            const std::vector<Iteration> reports = iterations(engine.output());
            ASSERT_FALSE(reports.empty());
            EXPECT_GT(reports.back().depth, c.deeper_than) << "pondering kept the depth limit";
        }

        const auto answer = timed_answer(engine, "ponderhit");
        ASSERT_TRUE(answer.has_value());
        EXPECT_GE(answer->second, c.earliest);
        EXPECT_LE(answer->second, c.latest);
        load_position(middlegame);
        EXPECT_TRUE(is_legal(bestmove_of(answer->first))) << answer->first;
        expect_one_answer_and_clean_exit(engine);
    }
}

// A ponder search that is not a hit is called off: "stop" answers at once, whatever the clock
// allows; the end of input and "quit" end it as they end any search.
TEST(Ponder, StopQuitOrTheEndOfInputEndPondering)
{
    for (const std::string& end : search_ends) {
        SCOPED_TRACE(end);
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        ASSERT_TRUE(send_all(engine, { middlegame, "go ponder wtime 60000 btime 60000" }));
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(ready(engine));
        EXPECT_EQ(engine.output().find("bestmove"), std::string::npos) << "answered unasked";

        const auto sent = std::chrono::steady_clock::now();
        const auto line = end_search(engine, end, answer_within);
        if (end == "quit") continue;
        ASSERT_TRUE(line.has_value());
        EXPECT_LE(Seconds(std::chrono::steady_clock::now() - sent).count(), at_once);
        load_position(middlegame);
        EXPECT_TRUE(is_legal(bestmove_of(*line))) << *line;
        expect_one_answer_and_clean_exit(engine);
    }
}

// Iterations that end by themselves (a mate found, no legal move) leave
// the ponder search waiting: no answer until the GUI decides, then one at once.
TEST(Ponder, IterationsThatEndEarlyStillWaitForTheGui)
{
    struct Case {
        const char* position;
        const char* last_report;
        const char* move;
    };
    const Case cases[] = {
        { "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", " score mate 1 ", "d1d8" },
        { "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", " depth 50 ", "0000" },
    };
    for (const Case& c : cases) {
        for (const char* end : { "ponderhit", "stop" }) {
            SCOPED_TRACE(std::string(c.position) + ", " + end);
            Engine_process engine;
            ASSERT_TRUE(start(engine));
            ASSERT_TRUE(send_all(engine, { c.position, "go ponder wtime 2000 btime 2000" }));
            ASSERT_TRUE(wait_for_report(engine, c.last_report, answer_within));
            std::this_thread::sleep_for(300ms);
            ASSERT_TRUE(ready(engine));
            EXPECT_EQ(engine.output().find("bestmove"), std::string::npos) << "answered unasked";

            const auto answer = timed_answer(engine, end);
            ASSERT_TRUE(answer.has_value());
            EXPECT_LE(answer->second, at_once);
            EXPECT_EQ(bestmove_of(answer->first), c.move);
            expect_one_answer_and_clean_exit(engine);
        }
    }
}

// With Ponder on, "bestmove" names the reply the engine expects, the second move of the line it
// plays, as long as that line has one; with Ponder off it names none.
TEST(Ponder, BestmoveNamesALegalReplyToPonderOn)
{
    struct Case {
        std::vector<std::string> options;
        std::string position;
        const char* go;
        bool ponder_named;
    };
    const std::string on = "setoption name Ponder value true";
    const Case cases[] = {
        { { on }, "position startpos", "go depth 6", true },
        { { on }, middlegame, "go depth 5", true },
        { { on }, middlegame, "go movetime 200", true },
        { { on }, "position startpos moves e2e4 e7e5 g1f3", "go nodes 30000", true },
        // The line a weaker level chooses is not the best one: its reply must come with it.
        { { on, "setoption name UCI_LimitStrength value true",
              "setoption name UCI_Elo value 1350" },
            middlegame, "go depth 4", true },
        // A mate in one is a line of one move.
        { { on }, "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go depth 4", false },
        { {}, "position startpos", "go depth 6", false },
        { { "setoption name Ponder value false" }, middlegame, "go depth 5", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position + ", " + c.go + (c.options.empty() ? "" : ", " + c.options.back()));
        Engine_process engine;
        ASSERT_TRUE(start(engine));
        ASSERT_TRUE(send_all(engine, c.options));
        const std::vector<std::string> lines = search(engine, { c.position, c.go });
        ASSERT_FALSE(lines.empty());
        const std::vector<std::string> words = words_of(lines.back());
        load_position(c.position);
        ASSERT_GE(words.size(), 2u);
        EXPECT_TRUE(play(words[1])) << lines.back();
        if (!c.ponder_named) {
            EXPECT_EQ(words.size(), 2u) << lines.back();
            continue;
        }
        ASSERT_EQ(words.size(), 4u) << lines.back();
        EXPECT_EQ(words[2], "ponder");
        EXPECT_TRUE(is_legal(words[3])) << lines.back();
        // A search that ran its iterations to the end plays the line its last report shows.
        const std::vector<Iteration> reports = iterations(lines);
        if (c.options.size() == 1 && std::string(c.go).starts_with("go depth")) {
            ASSERT_FALSE(reports.empty());
            ASSERT_GE(reports.back().pv.size(), 2u);
            EXPECT_EQ(words[1], reports.back().pv[0]);
            EXPECT_EQ(words[3], reports.back().pv[1]);
        }
    }
}

// One engine's side of a game played the way a GUI ponders: after its move it thinks on the
// reply it named; the opponent's actual move then comes as a ponderhit, or as a stop (whose
// answer is thrown away) and a new search.
struct Pondering_player {
    Engine_process engine;
    std::string pondered_on; // the reply the running ponder search expects; empty: none runs
    int hits = 0;
    int misses = 0;
};

std::string position_after(const std::vector<std::string>& moves)
{
    std::string command = "position startpos";
    if (!moves.empty()) command += " moves";
    for (const std::string& move : moves) command += " " + move;
    return command;
}

TEST(Ponder, AGameInWhichBothSidesPonderHasOnlyLegalMovesAndOneAnswerPerSearch)
{
    constexpr const char* go = "go movetime 60";
    constexpr const char* go_ponder = "go ponder movetime 60";
    constexpr int plies = 40;
    Pondering_player players[2];
    for (Pondering_player& player : players) {
        ASSERT_TRUE(start(player.engine));
        ASSERT_TRUE(send_all(player.engine, { "setoption name Ponder value true", "ucinewgame" }));
    }
    test_support::load(start_fen);
    std::vector<std::string> moves;
    for (int ply = 0; ply < plies && !legal_moves().empty(); ++ply) {
        Pondering_player& player = players[ply % 2];
        const std::string last = moves.empty() ? "" : moves.back();
        std::optional<std::string> answer;
        if (!player.pondered_on.empty() && player.pondered_on == last) {
            ++player.hits;
            ASSERT_TRUE(player.engine.send_line("ponderhit"));
            answer = player.engine.read_until_prefix("bestmove ", answer_within);
        } else {
            if (!player.pondered_on.empty()) {
                ++player.misses;
                ASSERT_TRUE(player.engine.send_line("stop"));
                ASSERT_TRUE(player.engine.read_until_prefix("bestmove ", answer_within));
            }
            ASSERT_TRUE(send_all(player.engine, { position_after(moves), go }));
            answer = player.engine.read_until_prefix("bestmove ", answer_within);
        }
        player.pondered_on.clear();
        ASSERT_TRUE(answer.has_value()) << "no answer after " << position_after(moves);
        const std::vector<std::string> words = words_of(*answer);
        ASSERT_GE(words.size(), 2u);
        ASSERT_TRUE(play(words[1])) << *answer << " after " << position_after(moves);
        moves.push_back(words[1]);
        if (words.size() == 4 && words[2] == "ponder") {
            ASSERT_TRUE(is_legal(words[3])) << *answer << " after " << position_after(moves);
            std::vector<std::string> expected = moves;
            expected.push_back(words[3]);
            ASSERT_TRUE(send_all(player.engine, { position_after(expected), go_ponder }));
            player.pondered_on = words[3];
        }
    }
    for (Pondering_player& player : players) {
        if (!player.pondered_on.empty()) {
            ASSERT_TRUE(player.engine.send_line("stop"));
            ASSERT_TRUE(player.engine.read_until_prefix("bestmove ", answer_within));
        }
        player.engine.close_input();
        EXPECT_EQ(player.engine.wait_exit(answer_within), Exit_status::exited(0));
        EXPECT_EQ(player.engine.output().find("WARNING"), std::string::npos);
        EXPECT_EQ(player.engine.output().find("ERROR"), std::string::npos);
    }
    // Between two engines of the same mind, some replies are foreseen and some are not: both
    // ways of ending a ponder search were taken.
    EXPECT_GT(players[0].hits + players[1].hits, 0);
    EXPECT_GT(players[0].misses + players[1].misses, 0);
    RecordProperty("ponderhits", players[0].hits + players[1].hits);
    RecordProperty("misses", players[0].misses + players[1].misses);
}

} // namespace
