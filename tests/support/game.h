#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/position.h"
#include "support/referee.h"
#include "support/search_output.h"

// Two engines play each other to the end of a game; every move they name is judged on the board
// kept here.
namespace game {

struct Opening {
    const char* fen; // nullptr: the start position
    const char* moves; // played before the engines take over
    bool chess960 = false; // both engines play with UCI_Chess960 on
};

enum class Ending { checkmate, stalemate, repetition, fifty_moves, ply_limit };
inline constexpr int ending_count = 5;

inline const char* name_of(Ending ending)
{
    switch (ending) {
    case Ending::checkmate:
        return "checkmate";
    case Ending::stalemate:
        return "stalemate";
    case Ending::repetition:
        return "repetition";
    case Ending::fifty_moves:
        return "fifty moves";
    case Ending::ply_limit:
        return "ply limit";
    }
    return "";
}

struct Result {
    std::vector<std::string> moves; // the opening's moves, then the engines'
    Ending ending = Ending::ply_limit;
};

inline constexpr int max_plies = 200;

inline bool captured_or_pawn_moved(const Board& before)
{
    Board& bitboard = board_thread().bitboard;
    return std::popcount(before.all_piece) != std::popcount(bitboard.all_piece)
        || before.white_piece[pawn] != bitboard.white_piece[pawn]
        || before.black_piece[pawn] != bitboard.black_piece[pawn];
}

// Plays one game to its end: mate, stalemate, threefold repetition, fifty moves without a
// capture or pawn move, or the ply limit. engines[1] plays White and engines[0] Black, as
// colour_move names them. A failure is recorded in the running test and ends the game at once.
inline Result play(Engine_process (&engines)[2], const Opening& opening, const std::string& go)
{
    Board& bitboard = board_thread().bitboard;
    using namespace test_support;
    test_support::load(
        opening.fen != nullptr ? opening.fen : test_support::start_fen, opening.chess960);
    if (opening.chess960) {
        for (Engine_process& engine : engines)
            EXPECT_TRUE(engine.send_line("setoption name UCI_Chess960 value true"));
    }
    const std::string position
        = opening.fen != nullptr ? "position fen " + std::string(opening.fen) : "position startpos";
    Result game;
    std::vector<std::string>& moves = game.moves;
    std::istringstream opening_moves(opening.moves);
    for (std::string move; opening_moves >> move; moves.push_back(move)) {
        EXPECT_TRUE(test_support::play(move, opening.chess960)) << move;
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
        EXPECT_TRUE(test_support::play(move, opening.chess960))
            << "illegal bestmove " << move << " after: " << command;
        if (testing::Test::HasFailure()) return game;
        quiet_plies = captured_or_pawn_moved(before) ? 0 : quiet_plies + 1;
        moves.push_back(move);
        seen.push_back(position_id());
    }
    return game;
}

// Closes both engines' input: each must end normally, having written no error or warning.
inline void expect_clean_exits(Engine_process (&engines)[2])
{
    for (Engine_process& engine : engines) {
        engine.close_input();
        EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
        EXPECT_EQ(engine.output().find("ERROR"), std::string::npos);
        EXPECT_EQ(engine.output().find("WARNING"), std::string::npos);
    }
}

} // namespace game
