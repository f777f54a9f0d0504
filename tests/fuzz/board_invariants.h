#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "support/same_board.h"

// The board record's invariants, checked by both fuzz targets; a broken one aborts, which
// libFuzzer reports as a crash with the input that caused it.
namespace fuzz_support {

[[noreturn]] inline void broken(const char* what)
{
    std::fprintf(stderr, "board invariant broken: %s\n", what);
    std::abort();
}

inline void check_board()
{
    if (const char* fault = board_fault()) broken(fault);
}

// Aborts, naming the field, unless the board still holds the position `before` held.
inline void expect_same_board(const Board& before, const char* what, bool with_material = true)
{
    Board& bitboard = board_thread().bitboard;
    if (const char* field = test_support::board_difference(before, bitboard, with_material)) {
        std::fprintf(stderr, "%s differs\n", field);
        broken(what);
    }
}

} // namespace fuzz_support
