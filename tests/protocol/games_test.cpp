/*
 * Plays two engine processes against each other from each listed opening, under one fixed "go"
 * command per case. Both engines must start and accept "ucinewgame" before play begins; the ending
 * and length of the game are then recorded, and both processes must exit cleanly.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/engine_process.h"
#include "support/game.h"
#include "support/search_output.h"

namespace {

struct Game_setup {
    game::Opening opening;
    const char* go;
};

// A null position string stands for the standard start, as PrintTo shows; the moves after it are
// part of the opening.
const Game_setup games[] = {
    { { nullptr, "e2e4 e7e5 g1f3 b8c6 f1b5" }, "go depth 3" },
    { { nullptr, "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6" }, "go depth 3" },
    { { nullptr, "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4" }, "go movetime 50" },
    // Castling on both wings, en passant and promotions come up quickly from here.
    { { "r3k2r/pp3ppp/8/2pP4/8/8/PP3PPP/R3K2R w KQkq c6 0 1", "" }, "go depth 3" },
    { { "8/8/4k3/8/8/3QK3/8/8 w - - 0 1", "" }, "go depth 3" },
    // Chess960: castling goes in and out as the king taking its rook, on both wings.
    { { "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", "", true },
        "go depth 3" },
    { { "r3k1r1/pp1b1ppp/2n1pn2/8/8/2N1PN2/PP1B1PPP/R3K1R1 w GAga - 0 1", "e1g1 e8a8", true },
        "go movetime 50" },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Game_setup.
void PrintTo(const Game_setup& setup, std::ostream* out)
{
    *out << (setup.opening.fen != nullptr ? setup.opening.fen : "startpos") << " moves "
         << setup.opening.moves << (setup.opening.chess960 ? " (Chess960)" : "") << ", "
         << setup.go;
}

class Games : public testing::TestWithParam<Game_setup> { };

TEST_P(Games, EnginesPlayACompleteGameOfLegalMoves)
{
    const Game_setup& setup = GetParam();
    Engine_process engines[2];
    for (Engine_process& engine : engines) {
        ASSERT_TRUE(test_support::start(engine));
        ASSERT_TRUE(engine.send_line("ucinewgame"));
    }

    const game::Result played = game::play(engines, setup.opening, setup.go);
    // A fatal assertion inside a helper leaves only that helper, so failures are checked here
    // before the result is used.
    ASSERT_FALSE(HasFailure());
    RecordProperty("ending", game::name_of(played.ending));
    RecordProperty("plies", static_cast<int>(played.moves.size()));

    game::expect_clean_exits(engines);
}

INSTANTIATE_TEST_SUITE_P(Openings, Games, testing::ValuesIn(games));

} // namespace
