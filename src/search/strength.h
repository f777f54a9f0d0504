#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/level.h"

// Playing below full strength, for people (see search/level.h): a search cut by the level,
// then a move chosen as a person of that rating might, drawn at random so that games differ.

// Root lines the weaker levels choose among.
inline constexpr int lines_to_choose_from = 4;

// After each iteration that ran to its end: its lines are what the choice is made from.
void remember_completed_lines();

// Leaves in PV_best_point the move to play at `elo`: at a glance, now and then at the lowest
// levels, else among the remembered lines, the further a line's score falls below the best one
// the less likely, never one that gives away more than the level would. A mate for the side to
// move is never passed over.
void choose_weaker_line(int elo);

// For repeatable tests: the choices drawn from here on follow `seed`.
void seed_strength_choice(u64 seed);
