#include <gtest/gtest.h>

#include <random>

#include "movegen/slider_attacks.h"

namespace {

// The reference: walk each ray square by square up to the first occupied one.
u64 walked(int s, u64 occupied, const std::array<std::array<int, 2>, 4>& steps)
{
    u64 reach = 0;
    for (const auto& [df, dr] : steps)
        for (int f = file_of(s) + df, r = rank_of(s) + dr; f >= 0 && f < 8 && r >= 0 && r < 8;
             f += df, r += dr) {
            const u64 bit = u64 { 1 } << (8 * r + f);
            reach |= bit;
            if (occupied & bit) break;
        }
    return reach;
}

constexpr std::array<std::array<int, 2>, 4> rook_steps { { { 0, 1 }, { 0, -1 }, { 1, 0 },
    { -1, 0 } } };
constexpr std::array<std::array<int, 2>, 4> bishop_steps { { { 1, 1 }, { -1, 1 }, { 1, -1 },
    { -1, -1 } } };

// The browser's build gathers files and diagonals by products; every other build must agree with
// it, so it is checked here too.
u64 rook_by_products(int s, u64 occupied)
{
    using namespace slider_detail;
    return file_attacks_by_product(occupied, s) | rank_attacks(occupied, s);
}

u64 bishop_by_products(int s, u64 occupied)
{
    using namespace slider_detail;
    return diagonal_attacks_by_product(occupied, diagonal_line[s], s)
        | diagonal_attacks_by_product(occupied, anti_diagonal_line[s], s);
}

// Sparse, dense and edge-heavy boards, with the slider's own square occupied or not: the
// subtraction tricks go wrong at the board's edges and at the slider's own bit first.
TEST(SliderAttacks, AgreeWithWalkingTheRaysOnEveryOccupancyKind)
{
    std::mt19937_64 random(20261216);
    const u64 edges = 0xFF818181818181FFULL;
    for (int trial = 0; trial < 3000; ++trial) {
        u64 occupied = random();
        if (trial % 3 == 1) occupied &= random() & random();
        if (trial % 3 == 2) occupied &= edges;
        for (int s = 0; s < 64; ++s) {
            const u64 board = trial % 2 ? occupied | u64 { 1 } << s : occupied & ~(u64 { 1 } << s);
            const u64 rook = walked(s, board, rook_steps);
            const u64 bishop = walked(s, board, bishop_steps);
            ASSERT_EQ(rook_attacks(s, board), rook) << "square " << s << " occupancy " << board;
            ASSERT_EQ(bishop_attacks(s, board), bishop) << "square " << s << " occupancy " << board;
            ASSERT_EQ(rook_by_products(s, board), rook) << "square " << s << " occupancy " << board;
            ASSERT_EQ(bishop_by_products(s, board), bishop)
                << "square " << s << " occupancy " << board;
        }
    }
    EXPECT_EQ(queen_attacks(0, 0), 0x81412111090503FEULL);
}

} // namespace
