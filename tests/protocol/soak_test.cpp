#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/search_support.h"

// Two long-lived engine processes play many complete games against each other. Every move is
// judged on the board kept here, and between games both processes must still be alive and ready.
namespace {

using namespace search_support;

const char* const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct Opening {
    const char* fen; // nullptr: the start position
    const char* moves;
};

const Opening openings[] = {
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
constexpr int max_plies = 200;

bool captured_or_pawn_moved(const Board& before)
{
    return std::popcount(before.all_piece) != std::popcount(bitboard.all_piece)
        || before.white_piece[pawn] != bitboard.white_piece[pawn]
        || before.black_piece[pawn] != bitboard.black_piece[pawn];
}

enum class Ending { checkmate, stalemate, repetition, fifty_moves, ply_limit };

struct Game {
    std::vector<std::string> moves;
    Ending ending = Ending::ply_limit;
};

// Plays one game to its end: mate, stalemate, threefold repetition, fifty moves without a
// capture or pawn move, or the ply limit.
Game play_game(Engine_process (&engines)[2], const Opening& opening, const std::string& go)
{
    test_support::load(opening.fen != nullptr ? opening.fen : start_fen);
    const std::string position
        = opening.fen != nullptr ? "position fen " + std::string(opening.fen) : "position startpos";
    Game game;
    std::vector<std::string>& moves = game.moves;
    std::istringstream opening_moves(opening.moves);
    for (std::string move; opening_moves >> move; moves.push_back(move)) {
        EXPECT_TRUE(play(move)) << move;
        if (testing::Test::HasFailure()) return game;
    }

    std::vector<Position_id> seen { position_id() };
    int quiet_plies = 0;
    for (int ply = 0; ply < max_plies; ++ply) {
        if (legal_moves().empty()) {
            game.ending = side_to_move_in_check() ? Ending::checkmate : Ending::stalemate;
            return game;
        }
        if (std::count(seen.begin(), seen.end(), seen.back()) >= 3) {
            game.ending = Ending::repetition;
            return game;
        }
        if (quiet_plies >= 100) {
            game.ending = Ending::fifty_moves;
            return game;
        }

        std::string command = position;
        if (!moves.empty()) command += " moves";
        for (const std::string& move : moves) command += " " + move;
        Engine_process& engine = engines[bitboard.colour_move];
        const std::vector<std::string> lines = search(engine, { command, go });
        EXPECT_FALSE(lines.empty()) << "no bestmove after: " << command;
        if (lines.empty()) return game;

        const std::string move = bestmove_of(lines.back());
        const Board before = bitboard;
        EXPECT_TRUE(play(move)) << "illegal bestmove " << move << " after: " << command;
        if (testing::Test::HasFailure()) return game;
        quiet_plies = captured_or_pawn_moved(before) ? 0 : quiet_plies + 1;
        moves.push_back(move);
        seen.push_back(position_id());
    }
    return game;
}

TEST(EngineSoak, TwoEnginesPlayManyCompleteGamesOfLegalMoves)
{
    Engine_process engines[2];
    for (Engine_process& engine : engines) ASSERT_TRUE(start(engine));
    // Different table sizes, so the two processes do not walk the same memory.
    ASSERT_TRUE(engines[0].send_line("setoption name Hash value 16"));

    int total_plies = 0;
    int endings[5] = {};
    for (int game = 0; game < games_played; ++game) {
        const Opening& opening = openings[game % std::size(openings)];
        const std::string go = go_commands[(game + game / std::size(openings)) % 4];
        SCOPED_TRACE("game " + std::to_string(game) + ", " + go);
        for (Engine_process& engine : engines) ASSERT_TRUE(engine.send_line("ucinewgame"));

        const Game played = play_game(engines, opening, go);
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

    for (Engine_process& engine : engines) {
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
        EXPECT_EQ(engine.output().find("ERROR"), std::string::npos);
        EXPECT_EQ(engine.output().find("WARNING"), std::string::npos);
    }
}

} // namespace
