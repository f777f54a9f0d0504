// Chess960 through the real engine: with UCI_Chess960 true castling comes in and goes out as the
// king taking its own rook, in the standard start too; with it false, as the king's move.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/referee.h"
#include "support/search_output.h"
#include "uci/options.h"

namespace {

using namespace test_support;

struct Castling_text_case {
    const char* name;
    bool chess960;
    const char* position;
    std::vector<std::string> castling; // root moves that castle, as the engine must write them
};

void PrintTo(const Castling_text_case& c, std::ostream* out) { *out << c.name; }

const Castling_text_case castling_text_cases[] {
    { "shredder_fen", true, "position fen r3k1r1/pppppppp/8/8/8/8/PPPPPPPP/R3K1R1 w GAga - 0 1",
        { "e1a1", "e1g1" } },
    // White's castling read in, Black's written out.
    { "castled_in", true,
        "position fen r3k1r1/pppppppp/8/8/8/8/PPPPPPPP/R3K1R1 w GAga - 0 1 moves e1g1",
        { "e8a8", "e8g8" } },
    { "x_fen_inner_rook", true,
        "position fen rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w GBgb - 0 1 moves g2g3",
        { "e8b8", "e8g8" } },
    { "standard_start", true,
        "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1 f8c5 d2d3", { "e8h8" } },
    { "option_off", false, "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", { "e1g1" } },
};

class Chess960Text : public testing::TestWithParam<Castling_text_case> { };

// Every legal root move is named once per iteration in an "info currmove" line: at depth 2 they
// are the referee's legal moves in the same text, castling included, and the best move and the
// expected reply are legal in turn.
TEST_P(Chess960Text, RootMovesBestMoveAndPonderInTheGamesText)
{
    const Castling_text_case& c = GetParam();
    Engine_process engine;
    ASSERT_TRUE(start(engine));
    ASSERT_TRUE(engine.send_line("setoption name Ponder value true"));
    if (c.chess960) {
        ASSERT_TRUE(engine.send_line("setoption name UCI_Chess960 value true"));
    }
    const std::vector<std::string> lines = search(engine, { c.position, "go depth 2" });
    ASSERT_FALSE(lines.empty());

    engine_options.chess960 = c.chess960;
    load_position(c.position);
    const std::vector<std::string> legal = legal_moves(c.chess960);
    engine_options.chess960 = false;

    std::set<std::string> named;
    for (const std::string& line : lines)
        if (line.starts_with("info currmove ")) named.insert(words_of(line)[2]);
    EXPECT_EQ(named, std::set<std::string>(legal.begin(), legal.end()));
    for (const std::string& move : c.castling) EXPECT_EQ(named.count(move), 1u) << move;

    const std::vector<std::string> words = words_of(lines.back());
    ASSERT_EQ(words.size(), 4u) << lines.back();
    EXPECT_TRUE(play(words[1], c.chess960)) << lines.back();
    EXPECT_TRUE(play(words[3], c.chess960)) << lines.back();

    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), Exit_status::exited(0));
    EXPECT_EQ(engine.output().find("WARNING"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Positions, Chess960Text, testing::ValuesIn(castling_text_cases),
    [](const testing::TestParamInfo<Castling_text_case>& param) { return param.param.name; });

} // namespace
