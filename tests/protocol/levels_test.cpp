// Playing below full strength (UCI_LimitStrength, UCI_Elo): still only legal moves and games
// played to their end, moves that differ from game to game, and levels that mean something,
// the highest beating the lowest clearly.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/game.h"
#include "support/referee.h"
#include "support/search_output.h"

namespace {

using namespace test_support;

constexpr int lowest_elo = 800;
constexpr int highest_elo = 1700;

// Each level already cuts its search to a number of positions; the node limit keeps the
// highest level's games to seconds on a slow build too.
constexpr const char* go = "go nodes 100000";

bool start_at_level(Engine_process& engine, int elo)
{
    return start(engine) && engine.send_line("setoption name UCI_LimitStrength value true")
        && engine.send_line("setoption name UCI_Elo value " + std::to_string(elo))
        && engine.send_line("ucinewgame");
}

// The choice among the best lines is drawn at random, so that a person does not meet the same
// game twice.
TEST(Levels, TheSamePositionGetsDifferentMoves)
{
    for (const int elo : { lowest_elo, highest_elo }) {
        SCOPED_TRACE(elo);
        Engine_process engine;
        ASSERT_TRUE(start_at_level(engine, elo));
        test_support::load(start_fen);
        std::set<std::string> played;
        for (int i = 0; i < 12; ++i) {
            const std::vector<std::string> lines = search(engine, { "position startpos", go });
            ASSERT_FALSE(lines.empty());
            const std::string move = bestmove_of(lines.back());
            const std::vector<std::string> legal = legal_moves();
            ASSERT_NE(std::find(legal.begin(), legal.end(), move), legal.end()) << move;
            played.insert(move);
        }
        EXPECT_GE(played.size(), 2u);
    }
}

// A level thinks for a share of its clock as a person would, and still answers in time: at
// once to "stop", to "isready" while it waits, and well within a short clock.
TEST(Levels, ALevelWithAClockAnswersInTimeAndHearsTheGuiWhileItWaits)
{
    for (const int elo : { lowest_elo, highest_elo }) {
        SCOPED_TRACE(elo);
        Engine_process engine;
        ASSERT_TRUE(start_at_level(engine, elo));
        // Ten minutes each: the level's own search ends long before its thinking time.
        ASSERT_TRUE(engine.send_line("position startpos"));
        ASSERT_TRUE(engine.send_line("go wtime 600000 btime 600000"));
        ASSERT_TRUE(engine.read_until_prefix("info  nps "));
        ASSERT_TRUE(engine.send_line("isready"));
        ASSERT_TRUE(engine.read_until_prefix("readyok", std::chrono::milliseconds(5000)));
        ASSERT_TRUE(engine.send_line("stop"));
        ASSERT_TRUE(engine.read_until_prefix("bestmove", std::chrono::milliseconds(5000)));

        // A clock of a second and a half: the move comes before it runs out.
        ASSERT_TRUE(engine.send_line("position startpos moves e2e4"));
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(engine.send_line("go wtime 1500 btime 1500 winc 10 binc 10"));
        ASSERT_TRUE(engine.read_until_prefix("bestmove", std::chrono::milliseconds(1500)));
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1500));
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
    }
}

// Games between the lowest and the highest level, each level as White and as Black: every move
// judged legal, every game played to its end, and the highest level scoring at least 75 %, a
// draw counting half.
TEST(LevelsSlow, TheHighestLevelBeatsTheLowestClearly)
{
    Board& bitboard = board_thread().bitboard;
    const game::Opening openings[] = {
        { nullptr, "e2e4 e7e5" },
        { nullptr, "d2d4 d7d5" },
        { nullptr, "c2c4 e7e5" },
    };
    int games = 0;
    int half_points = 0; // the highest level's
    for (const game::Opening& opening : openings) {
        for (const Colour highest_plays : { white, black }) {
            SCOPED_TRACE(std::string(opening.moves) + (highest_plays == white ? ", " : ", not ")
                + "highest as White");
            Engine_process engines[2];
            ASSERT_TRUE(start_at_level(engines[highest_plays], highest_elo));
            ASSERT_TRUE(
                start_at_level(engines[highest_plays == white ? black : white], lowest_elo));
            const game::Result played = game::play(engines, opening, go);
            ASSERT_FALSE(HasFailure());
            ++games;
            // After a mate the side to move on the judging board is the one mated.
            if (played.ending != game::Ending::checkmate)
                half_points += 1;
            else if (bitboard.colour_move != highest_plays)
                half_points += 2;
            game::expect_clean_exits(engines);
            RecordProperty("game" + std::to_string(games),
                std::string(game::name_of(played.ending)) + " after "
                    + std::to_string(played.moves.size()) + " plies");
        }
    }
    RecordProperty("highest_level_half_points", half_points);
    EXPECT_GE(half_points * 100, 75 * 2 * games) << half_points << " half-points of " << 2 * games;
}

} // namespace
