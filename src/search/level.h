#pragma once

#include <cstdint>

#include "board/types.h"

// What a level below full strength is made of, from its rating on the scale of UCI_Elo. A
// weaker player sees less far (a shorter search: the tactic deeper than it looks goes unseen),
// weighs what they see more loosely (a choice among the best moves, the worse ones less often),
// and at the lowest levels now and then moves at a glance, by what a move does at once with no
// reply looked at: a capture grabbed, a piece put where it can be taken.
inline constexpr int weakest_elo = 800;
// The rating the strongest setting below full strength was measured at.
inline constexpr int strongest_elo = 1700;

struct Level {
    u64 positions; // the search's cut
    std::uint8_t depth; // its deepest iteration
    // The share of moves chosen at a glance.
    double glance_chance;
    // In centipawns: how far below the best a move may fall and still be chosen often, and the
    // most it may fall and be chosen at all.
    double temperature;
    double largest_loss;
};

// The level at `elo`, clamped into the range.
Level level_for_elo(int elo);
