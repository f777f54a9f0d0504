#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        test_support::for_both_sides(c.fen, [&](auto us, const std::string& fen) {
            test_support::load(fen);
            EXPECT_EQ(king_attacked<us>(), c.white_result);
        });
    }
}

TEST(KingAttacked, RaysComeBeforeKnights)
{
    test_support::load("4k3/8/5N2/8/8/8/8/4R1K1 b - - 0 1");
    EXPECT_EQ(black_king_attacked(), rook);
}

} // namespace

namespace {

// Only the own piece that alone stands between the king and an enemy slider of the matching kind
// is pinned; a second blocker, a slider of the wrong kind or an enemy blocker pins nothing.
TEST(Pinned, OnlyTheSoleShieldAgainstAMatchingSlider)
{
    struct Case {
        const char* fen; // White to move; the mirrored position tests Black
        std::vector<int> pinned;
    };
    const Case cases[] = {
        { "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", { 12 } },
        { "4k3/4r3/8/8/4P3/8/4N3/4K3 w - - 0 1", {} },
        { "4k3/4b3/8/8/8/8/4N3/4K3 w - - 0 1", {} },
        { "4k3/8/8/r7/8/8/3B4/4K3 w - - 0 1", {} },
        { "4k3/8/8/q7/8/8/3B4/4K3 w - - 0 1", { 11 } },
        { "4k3/8/8/8/8/8/8/r2NK1Qq w - - 0 1", { 3, 6 } },
        { "4k3/8/8/8/8/8/4p3/4K2q w - - 0 1", {} },
        { "4k3/8/8/8/8/8/8/8 w - - 0 1", {} },
    };
    for (const Case& c : cases) {
        test_support::for_both_sides(c.fen, [&](auto us, const std::string& fen) {
            test_support::load(fen);
            u64 expected = 0;
            for (int s : c.pinned) expected |= u64 { 1 } << (us == white ? s : s ^ 56);
            EXPECT_EQ(pinned<us>(), expected);
        });
    }
}

} // namespace
