#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "movegen/check.h"
#include "movegen/generate.h"
#include "search/Iterative_Deepening.h"
#include "search/alpha_beta.h"
#include "search/root.h"
#include "search/search_thread.h"
#include "search/stop_rule.h"
#include "search_fixture.h"
#include "support/referee.h"
#include "support/search_output.h"

namespace {

using search_test::run;
using test_support::bestmove_of;
using test_support::Iteration;
using test_support::iterations;
using test_support::printed;

class Deepening : public testing::Test {
protected:
    static void SetUpTestSuite() { run({ "uci" }); }
};

TEST_F(Deepening, NewGameThenTheSameSearchCountsTheSameNodes)
{
    const std::string kiwipete
        = "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const auto search = [](const std::string& position) {
        const u64 before = nodes_searched;
        const std::string out = run({ "ucinewgame", position, "go depth 6" });
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
        u64 reported = 0;
        for (const auto& it : iterations(out)) reported += it.nodes;
        EXPECT_EQ(nodes_searched - before, reported) << "the bench total is what info reports";
        return reported;
    };
    const u64 first = search(kiwipete);
    search("position startpos moves e2e4 e7e5 g1f3");
    EXPECT_EQ(search(kiwipete), first);
}

TEST_F(Deepening, IterationsRunToTheDepthLimit)
{
    struct Case {
        const char* go;
        std::size_t iterations;
    };
    for (const Case t :
        { Case { "go depth 0", 0 }, Case { "go depth 1", 1 }, Case { "go depth 4", 4 } }) {
        const std::string out = run({ "ucinewgame", "position startpos", t.go });
        const auto found = iterations(out);
        ASSERT_EQ(found.size(), t.iterations) << t.go;
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].depth, int(i + 1));
        EXPECT_EQ(bestmove_of(out).size(), 4u) << out;
    }
}

TEST_F(Deepening, MateInOneEndsTheSearchWithAMateScore)
{
    Search_thread& thread = search_thread();
    struct Case {
        const char* position;
        const char* move;
        std::int32_t score;
    };
    const Case cases[] = {
        { "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 999000 },
        { "position fen 1r4k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "b8b1", -999000 },
        { "position fen 4k3/8/8/8/8/8/1p4PP/7K b - - 0 1", "b2b1q", -999000 },
    };
    for (const auto& t : cases) {
        const std::string out = run({ "ucinewgame", t.position, "go depth 6" });
        const auto found = iterations(out);
        ASSERT_FALSE(found.empty()) << out;
        EXPECT_EQ(found.back().score.rfind("mate ", 0), 0u) << t.position;
        EXPECT_LT(found.back().depth, 6) << "a mate score ends the deepening";
        EXPECT_EQ(bestmove_of(out), t.move);
        EXPECT_EQ(thread.PV_best_point.score_move, t.score);
    }
}

// Mended fault: "bestmove" names a move of the current position, never one of an earlier search.
TEST_F(Deepening, BestmoveNamesALegalMoveOrTheNullMove)
{
    struct Case {
        const char* position;
        const char* go;
        const char* want; // empty: the first legal move in generation order
    };
    const Case cases[] = {
        { "position startpos", "go depth 0", "" },
        // In check along the first rank: every pawn move comes first and is illegal.
        { "position fen 4k3/8/8/8/8/8/3P1P2/r3K3 w - - 0 1", "go depth 0", "e1e2" },
        { "position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go depth 0", "0000" },
        { "position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go depth 3", "0000" },
        { "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go depth 3", "0000" },
    };
    for (const auto& t : cases) {
        // An earlier search leaves its own best line behind.
        run({ "ucinewgame", "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go depth 2" });
        const std::string out = run({ t.position, t.go });
        const std::string want = *t.want ? t.want : test_support::first_legal_move();
        EXPECT_EQ(bestmove_of(out), want) << t.position << " " << t.go;
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    }
}

TEST_F(Deepening, ANoMoveRootScoresMateOrStalemateWithAnEmptyLine)
{
    Search_thread& thread = search_thread();
    const std::string mated
        = run({ "position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go depth 5" });
    ASSERT_EQ(iterations(mated).size(), 1u) << "the mate score ends the search after depth 1";
    EXPECT_EQ(thread.PV_best_point.score_move, 1000000);
    EXPECT_EQ(thread.PV_best_point.pv_length, 0);
    EXPECT_EQ(thread.search_control.nodes_root, 0u);

    const std::string stalemate
        = run({ "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go depth 3" });
    const auto found = iterations(stalemate);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found.back().score, "cp 0");
}

// Mended fault: a stop must not let a cut-short root move or its score into the result or the
// table. White is a queen down, so every move cut short by the stop (White nodes return 0)
// would look better than the moves searched to the end.
TEST_F(Deepening, AStopKeepsTheResultOfTheMovesSearchedBeforeIt)
{
    Search_thread& thread = search_thread();
    run({ "setoption name Hash value 64" });
    const std::string out = run(
        { "ucinewgame", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1",
            "go depth 30" },
        "stop\n");
    const auto found = iterations(out);
    ASSERT_GE(found.size(), 2u) << out;
    ASSERT_LT(found.size(), 30u) << "the stop arrived";
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    const Iteration& cut = found.back();
    ASSERT_FALSE(cut.pv.empty()) << out;
    EXPECT_EQ(bestmove_of(out), cut.pv.front());
    const int score = std::stoi(cut.score.substr(3));
    ASSERT_EQ(cut.score.rfind("cp ", 0), 0u) << cut.score;
    EXPECT_LT(score, -700) << "the cut iteration reports a real score, not one made under the stop";

    // The root's table entry still holds the last finished iteration.
    const Hash_fields root_entry = hash_table.fields(hash_table.entry_index(thread.root_hash_key));
    ASSERT_EQ(root_entry.score_key, Hash::key_check(thread.root_hash_key));
    EXPECT_EQ(root_entry.score_depth, cut.depth - 1);
    EXPECT_EQ(root_entry.score, std::stoi(found[found.size() - 2].score.substr(3)));

    // The next search starts unstopped.
    EXPECT_EQ(iterations(run({ "position startpos", "go depth 2" })).size(), 2u);
    run({ "setoption name Hash value 1" });
}

// The same fault at the root itself: a stop during the very first root move leaves the line
// the previous iteration found, its score, and an untouched table.
TEST_F(Deepening, AStopDuringTheFirstRootMoveKeepsThePreviousLine)
{
    Search_thread& thread = search_thread();
    for (Colour side : { white, black }) {
        const char* fen = side == white
            ? "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"
            : "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3";
        search_test::prepare(fen);
        Move_list& list = thread.search_control.root_list;
        list = {};
        generate_all_moves(list);
        const Move previous = list.move[list.move_count - 1];
        pv_close(thread, 0, -777);
        thread.PV_best_point.pv_move[0] = previous;
        thread.PV_best_point.pv_length = 1;
        thread.best_from = static_cast<std::uint8_t>(move_from(previous));
        thread.best_to = static_cast<std::uint8_t>(move_to(previous));

        // The next White node entered polls, reads the stop and sets the flag.
        test_support::Stdin_pipe feed("stop\n");
        thread.search_control.poll_count = 50001;
        std::int32_t score = 0;
        printed([&] { score = side == white ? root_search_white(4) : root_search_black(4); });

        EXPECT_EQ(thread.search_control.stop_search, 1);
        EXPECT_EQ(score, -777);
        EXPECT_EQ(thread.PV_best_point.pv_move[0], previous);
        EXPECT_EQ(thread.PV_best_point.pv_length, 1);
        EXPECT_EQ(thread.PV_best_point.score_move, -777);
        EXPECT_EQ(thread.best_from, move_from(previous));
        EXPECT_EQ(thread.best_to, move_to(previous));
        for (u64 i = 0; i <= hash_table.hash_mask; ++i)
            ASSERT_EQ(hash_table.fields(i).score_key, 0u) << "nothing stored under a stop";
    }
}

TEST_F(Deepening, RootMarksIllegalMovesAndCountsOnlyLegalOnes)
{
    Search_thread& thread = search_thread();
    // Pinned knight on d2 and a king in front of a rook: many pseudo-legal moves are illegal.
    search_test::prepare("4k3/8/8/8/8/8/3N4/r2K4 w - - 0 1");
    Move_list& list = thread.search_control.root_list;
    list = {};
    generate_captures_white(list);
    generate_quiet_white(list);
    printed([] { root_search_white(2); });
    u64 legal = 0;
    for (int i = 0; i < list.move_count; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        make_move_white(0, list, index);
        const bool is_legal = white_king_attacked() == 0;
        unmake_move_white(0, list, index);
        legal += is_legal;
        if (!is_legal)
            EXPECT_EQ(list.sort_key[i], -1000000) << move_text(list.move[i]).c_str();
        else
            EXPECT_GT(list.sort_key[i], -1000000) << move_text(list.move[i]).c_str();
    }
    EXPECT_EQ(thread.search_control.nodes_root, legal);
    EXPECT_GT(legal, 0u);
}

} // namespace

namespace {

// The limits become the poll's figures in one place, at the start and again at "ponderhit": the
// iteration cut, a deadline counted from the start given, and a node count on top of the
// positions already visited, which is no limit rather than a wrapped one near the counter's end.
TEST(ArmLimits, CountFromTheStartAndNeverWrapTheNodeCounter)
{
    Search_thread& thread = search_thread();
    const struct {
        double time_limit;
        double hard_limit;
        u64 positions;
        u64 visited;
        double time_max;
        std::int64_t deadline_ms;
        u64 positions_limit;
    } cases[] = {
        { 1.0, 2.5, 1000, 500, 15.0, 12500, 1500 },
        { no_time_limit, no_time_limit, 0, 500, -15.0, 0, 0 },
        // A budget already spent is a deadline at the start itself, not no deadline.
        { 0.0, 0.0, 1, 0, 0.0, 10000, 1 },
        { 1.0, -0.5, 1000, ~u64 { 0 } - 1000, 15.0, 0, 0 },
        { 1.0, 2.5, 1000, ~u64 { 0 } - 1001, 15.0, 12500, ~u64 { 0 } - 1 },
    };
    Search_control& control = thread.search_control;
    for (const auto& c : cases) {
        thread.search_limits = {};
        thread.search_limits.time_limit = c.time_limit;
        thread.search_limits.hard_limit = c.hard_limit;
        thread.search_limits.positions = c.positions;
        control.positions_visited = c.visited;
        arm_limits(thread, 10000);
        EXPECT_EQ(control.time_max, c.time_max) << c.visited;
        EXPECT_EQ(control.deadline_ms, c.deadline_ms) << c.hard_limit;
        EXPECT_EQ(control.positions_limit, c.positions_limit) << c.visited;
    }
    thread.search_limits = {};
}

} // namespace
