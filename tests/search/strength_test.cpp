#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "search/level.h"
#include "search/strength.h"
#include "search_fixture.h"
#include "support/search_output.h"

// The levels below full strength: choices that repeat under a seed and differ without one, a
// mate never passed over, a free queen always taken, and the lowest level's one kind of
// blunder (a move at a glance that leaves a piece to be taken) no more often than its share.
namespace {

using search_test::run;
using test_support::bestmove_of;

class Strength : public testing::Test {
protected:
    static void SetUpTestSuite() { run({ "uci", "setoption name UCI_LimitStrength value true" }); }
    static void TearDownTestSuite() { run({ "setoption name UCI_LimitStrength value false" }); }
};

// The moves a level plays in `fen`, one search for each seed from `first`.
std::vector<std::string> moves_at(int elo, const std::string& fen, int seeds, u64 first = 1)
{
    run({ "setoption name UCI_Elo value " + std::to_string(elo) });
    std::vector<std::string> moves;
    for (int i = 0; i < seeds; ++i) {
        seed_strength_choice(first + static_cast<u64>(i));
        const std::string out = run({ "ucinewgame", "position fen " + fen, "go nodes 200000" });
        moves.push_back(bestmove_of(out));
    }
    return moves;
}

int count_of(const std::vector<std::string>& moves, const std::string& move)
{
    int count = 0;
    for (const std::string& m : moves) count += m == move ? 1 : 0;
    return count;
}

// A quiet opening position, where several moves are about as good.
const std::string opening = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";

TEST_F(Strength, ASeedRepeatsTheChoicesAndSeedsVaryThem)
{
    for (const int elo : { weakest_elo, 1100, strongest_elo }) {
        SCOPED_TRACE(elo);
        const std::vector<std::string> first = moves_at(elo, opening, 12);
        EXPECT_EQ(moves_at(elo, opening, 12), first);
        EXPECT_GE(std::set<std::string>(first.begin(), first.end()).size(), 2U);
    }
}

TEST_F(Strength, TheRangeEndsHoldBeyondThem)
{
    const auto same = [](const Level& a, const Level& b) {
        return a.positions == b.positions && a.depth == b.depth
            && a.glance_chance == b.glance_chance && a.temperature == b.temperature;
    };
    EXPECT_TRUE(same(level_for_elo(0), level_for_elo(weakest_elo)));
    EXPECT_TRUE(same(level_for_elo(4000), level_for_elo(strongest_elo)));
    // Weaker levels see less and err more: every measure moves one way across the range.
    Level previous = level_for_elo(weakest_elo);
    for (int elo = weakest_elo + 50; elo <= strongest_elo; elo += 50) {
        const Level level = level_for_elo(elo);
        EXPECT_GE(level.positions, previous.positions) << elo;
        EXPECT_GE(level.depth, previous.depth) << elo;
        EXPECT_LE(level.glance_chance, previous.glance_chance) << elo;
        EXPECT_LE(level.temperature, previous.temperature) << elo;
        EXPECT_LE(level.largest_loss, previous.largest_loss) << elo;
        previous = level;
    }
    EXPECT_GT(level_for_elo(weakest_elo).glance_chance, 0);
}

// Each row: a position, the move every level must play in it.
struct Must {
    const char* what;
    const char* fen;
    const char* move;
};

TEST_F(Strength, EveryLevelMatesAndTakesAFreeQueen)
{
    const Must rows[] = {
        { "back-rank mate", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8" },
        { "queen mate beside the king", "k7/8/1K6/8/8/8/8/7Q w - - 0 1", "h1h8" },
        { "mate for Black", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1" },
        { "a rook takes a free queen", "4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", "d2d5" },
        { "a pawn takes a free queen", "4k3/8/8/8/3q4/4P3/8/4K3 w - - 0 1", "e3d4" },
        { "Black's rook takes a free queen", "4k3/3r4/8/3Q4/8/8/8/4K3 b - - 0 1", "d7d5" },
    };
    for (const int elo : { weakest_elo, 1000, 1350, strongest_elo })
        for (const Must& row : rows) {
            const std::vector<std::string> moves = moves_at(elo, row.fen, 10);
            EXPECT_EQ(count_of(moves, row.move), 10) << row.what << " at " << elo;
        }
}

// The queen can take a pawn that a pawn defends: a glance sees the pawn and not the recapture,
// a search sees both. So only the lowest levels' glances take it, and no more often than their
// share of glances.
TEST_F(Strength, TheQueenIsLeftToBeTakenOnlyAtAGlance)
{
    const std::string grab = "4k3/8/p1p5/1p6/8/8/8/1Q2K3 w - - 0 1";
    const int seeds = 100;
    const int at_lowest = count_of(moves_at(weakest_elo, grab, seeds), "b1b5");
    EXPECT_GT(at_lowest, 0);
    EXPECT_LE(at_lowest, static_cast<int>(seeds * level_for_elo(weakest_elo).glance_chance) + 6);
    for (const int elo : { 1350, strongest_elo })
        EXPECT_EQ(count_of(moves_at(elo, grab, seeds), "b1b5"), 0) << elo;
}

} // namespace
