#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "support/engine_process.h"
#include "support/game.h"
#include "support/search_output.h"

// Two long-lived engine processes play many complete games against each other. Every move is
// judged on the board kept here, and between games both processes must still be alive and ready.
namespace {

using namespace test_support;

const game::Opening openings[] = {
    { nullptr, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6" },
    { nullptr, "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6" },
    { nullptr, "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6" },
    { nullptr, "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6" },
    { nullptr, "c2c4 e7e5 b1c3 g8f6 g2g3" },
    { nullptr, "e2e4 e7e6 d2d4 d7d5 e4e5 c7c5" },
    { nullptr, "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5" },
    { nullptr, "e2e4 e7e5 f2f4 e5f4 g1f3" },
    { nullptr, "g1f3 d7d5 g2g3 g8f6 f1g2 e7e6 e1g1" },
    // An en-passant capture is on the board at once.
    { nullptr, "e2e4 g8f6 e4e5 d7d5" },
    { "r3k2r/pppq1ppp/2n2n2/3pp3/3PP3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1", "" },
    // Pawn races: promotions, and endings with little material.
    { "8/5k2/8/1p6/8/8/P4K2/8 w - - 0 1", "" },
};

const char* const go_commands[] = { "go movetime 20", "go depth 3", "go depth 4", "go depth 5" };

constexpr int games_played = 24;

TEST(EngineSoak, TwoEnginesPlayManyCompleteGamesOfLegalMoves)
{
    Engine_process engines[2];
    for (Engine_process& engine : engines) ASSERT_TRUE(start(engine));
    // Different table sizes, so the two processes do not walk the same memory.
    ASSERT_TRUE(engines[0].send_line("setoption name Hash value 16"));

    int total_plies = 0;
    int endings[game::ending_count] = {};
    for (int number = 0; number < games_played; ++number) {
        const game::Opening& opening = openings[number % std::size(openings)];
        const std::string go = go_commands[(number + number / std::size(openings)) % 4];
        SCOPED_TRACE("game " + std::to_string(number) + ", " + go);
        for (Engine_process& engine : engines) ASSERT_TRUE(engine.send_line("ucinewgame"));

        const game::Result played = game::play(engines, opening, go);
        ASSERT_FALSE(HasFailure());
        total_plies += static_cast<int>(played.moves.size());
        ++endings[static_cast<int>(played.ending)];

        for (Engine_process& engine : engines) {
            ASSERT_TRUE(engine.running());
            const std::size_t from = engine.output().size();
            ASSERT_TRUE(engine.send_line("isready"));
            ASSERT_TRUE(engine.read_until_prefix("readyok "));
            EXPECT_EQ(engine.output().substr(from, 9), "readyok \n");
        }
    }
    RecordProperty("plies", total_plies);
    RecordProperty("checkmates", endings[0]);
    RecordProperty("stalemates", endings[1]);
    RecordProperty("repetitions", endings[2]);
    RecordProperty("fifty_moves", endings[3]);
    RecordProperty("ply_limits", endings[4]);

    game::expect_clean_exits(engines);
}

} // namespace
