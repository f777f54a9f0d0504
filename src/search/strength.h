#pragma once

#include <cstdint>

#include "board/types.h"

// Playing below full strength, for people: a search cut to a number of positions that grows
// with the level, then a choice among its best root lines that a person might make, drawn at
// random so that games differ.
inline constexpr int weakest_elo = 1350;
// Measured against a reference engine's own levels: the top level is the strongest one that
// still scores no more than 70 % and no less than 30 % at its own rating.
inline constexpr int strongest_elo = 1800;
// Root lines the weaker levels choose among.
inline constexpr int lines_to_choose_from = 4;

// Positions searched for one move at `elo` (clamped into the range).
u64 positions_for_elo(int elo);

// After each iteration that ran to its end: its lines are what the choice is made from.
void remember_completed_lines();

// Leaves in PV_best_point the line to play at `elo`, chosen among the remembered lines: the
// further a line's score falls below the best one, the less likely it is, and a line that
// gives away more than the level would is never taken.
void choose_weaker_line(int elo);

// For repeatable tests: the choices drawn from here on follow `seed`.
void seed_strength_choice(u64 seed);
