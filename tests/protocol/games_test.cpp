#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/search_support.h"

namespace {

using namespace search_support;

constexpr int max_plies = 200;

struct Game_setup {
    const char* position; // the "position" command without its move list
    const char* fen; // the same position for the board kept here
    const char* opening; // moves played before the engines take over
    const char* go;
};

const char* const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

const Game_setup games[] = {
    { "position startpos", start_fen, "e2e4 e7e5 g1f3 b8c6 f1b5", "go depth 3" },
    { "position startpos", start_fen, "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6", "go depth 3" },
    { "position startpos", start_fen, "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4", "go movetime 50" },
    // Castling on both wings, en passant and promotions come up quickly from here.
    { "position fen r3k2r/pp3ppp/8/2pP4/8/8/PP3PPP/R3K2R w KQkq c6 0 1",
        "r3k2r/pp3ppp/8/2pP4/8/8/PP3PPP/R3K2R w KQkq c6 0 1", "", "go depth 3" },
    { "position fen 8/8/4k3/8/8/3QK3/8/8 w - - 0 1", "8/8/4k3/8/8/3QK3/8/8 w - - 0 1", "",
        "go depth 3" },
};

void PrintTo(const Game_setup& setup, std::ostream* out)
{
    *out << setup.position << " moves " << setup.opening << ", " << setup.go;
}

enum class Ending { checkmate, stalemate, repetition, ply_limit };

const char* name_of(Ending ending)
{
    switch (ending) {
    case Ending::checkmate:
        return "checkmate";
    case Ending::stalemate:
        return "stalemate";
    case Ending::repetition:
        return "repetition";
    case Ending::ply_limit:
        return "ply limit";
    }
    return "";
}

// Two engines play each other; every move they name is judged on the board kept here.
class Games : public testing::TestWithParam<Game_setup> { };

TEST_P(Games, EnginesPlayACompleteGameOfLegalMoves)
{
    const Game_setup& setup = GetParam();
    Engine_process engines[2]; // [1] plays White, [0] Black, as colour_move names them
    for (Engine_process& engine : engines) {
        ASSERT_TRUE(start(engine));
        ASSERT_TRUE(engine.send_line("ucinewgame"));
    }

    test_support::load(setup.fen);
    std::vector<std::string> moves;
    std::istringstream opening(setup.opening);
    for (std::string move; opening >> move; moves.push_back(move)) ASSERT_TRUE(play(move)) << move;
    std::vector<Position_id> seen { position_id() };

    Ending ending = Ending::ply_limit;
    for (int ply = 0; ply < max_plies; ++ply) {
        if (legal_moves().empty()) {
            ending = side_to_move_in_check() ? Ending::checkmate : Ending::stalemate;
            break;
        }
        if (std::count(seen.begin(), seen.end(), seen.back()) >= 3) {
            ending = Ending::repetition;
            break;
        }
        std::string position = setup.position;
        if (!moves.empty()) position += " moves";
        for (const std::string& move : moves) position += " " + move;

        Engine_process& engine = engines[bitboard.colour_move];
        const std::vector<std::string> lines = search(engine, { position, setup.go });
        ASSERT_FALSE(lines.empty()) << "no bestmove after: " << position;
        const std::string move = bestmove_of(lines.back());
        ASSERT_TRUE(play(move)) << "illegal bestmove " << move << " after: " << position;
        moves.push_back(move);
        seen.push_back(position_id());
    }
    RecordProperty("ending", name_of(ending));
    RecordProperty("plies", static_cast<int>(moves.size()));

    for (Engine_process& engine : engines) {
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
        EXPECT_EQ(engine.output().find("ERROR"), std::string::npos);
        EXPECT_EQ(engine.output().find("WARNING"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Openings, Games, testing::ValuesIn(games));

} // namespace
