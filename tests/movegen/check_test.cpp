#include <gtest/gtest.h>

#include <string>

#include "movegen/check.h"
#include "support/position.h"

namespace {

struct Check_case {
    const char* fen;
    int white_result;
};

// Each row also runs colour-mirrored against the black test.
TEST(KingAttacked, FirstAttackerInProbeOrder)
{
    const Check_case cases[] {
        { "4r2k/8/8/8/8/8/8/4K3 w - - 0 1", rook },
        { "4r2k/8/8/8/4n3/8/8/4K3 w - - 0 1", 0 },
        { "7k/8/8/8/7q/8/8/4K3 w - - 0 1", queen },
        { "7k/8/8/1p6/K7/8/8/8 w - - 0 1", pawn },
        // An a-file king never looks at k + 7, which lies on the h-file.
        { "7k/8/8/8/K6p/8/8/8 w - - 0 1", 0 },
        { "6pK/8/8/8/8/8/8/k7 w - - 0 1", 0 },
        { "4k3/8/8/8/8/3n4/8/4K3 w - - 0 1", knight },
        { "8/8/8/8/8/8/3k4/4K3 w - - 0 1", king },
        { "7k/8/8/8/8/8/8/4K3 w - - 0 1", 0 },
        // No king at all: not attacked.
        { "7k/8/8/8/8/8/8/8 w - - 0 1", 0 },
    };
    for (const auto& c : cases) {
        test_support::load(c.fen);
        EXPECT_EQ(white_king_attacked(), c.white_result) << c.fen;
        test_support::load(test_support::mirror_fen(c.fen));
        EXPECT_EQ(black_king_attacked(), c.white_result) << test_support::mirror_fen(c.fen);
    }
}

TEST(KingAttacked, RaysComeBeforeKnights)
{
    test_support::load("4k3/8/5N2/8/8/8/8/4R1K1 b - - 0 1");
    EXPECT_EQ(black_king_attacked(), rook);
}

} // namespace
