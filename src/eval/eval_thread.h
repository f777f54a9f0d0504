#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/board.h"
#include "board/types.h"

// The four placement tables a side's pawns may be scored on, chosen by where the kings stand.
inline constexpr int pawn_table_count = 4;

// Everything the pawns score hangs on the two pawn sets, save which placement table each side
// uses; the sets change seldom from one node to the next, so their scores are kept. A zeroed
// entry stands for two empty sets, whose scores are all 0.
struct Pawn_entry {
    u64 white_pawns;
    u64 black_pawns;
    // White's free-file, passed and doubled terms less Black's.
    std::int32_t structure;
    // [colour][table]
    std::array<std::array<std::int16_t, pawn_table_count>, 2> placement;
};

inline constexpr int pawn_cache_bits = 12;

// What a search thread owns of the evaluation: its cache of pawn terms.
struct Eval_thread : Board_thread {
    std::array<Pawn_entry, std::size_t { 1 } << pawn_cache_bits> pawn_cache {};
};

// Every record the pool hands out is a whole search thread's, and so an Eval_thread.
inline Eval_thread& eval_thread() { return static_cast<Eval_thread&>(board_thread()); }
