#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

// The Syzygy prober, Fathom: syzygy_fathom.cpp where the build found the library,
// syzygy_none.cpp where it did not (and in the browser), which has no tables and probes nothing.

// Whether this build can probe tables at all: the Syzygy options are announced only then.
bool syzygy_built_in();

// Hands the folders (checked already, joined by the platform's separator) to the prober, and
// any tables it held before go; an empty string only releases them. Returns the most pieces of
// any table found, 0 for none.
int syzygy_open(const std::string& folders);

// Win, draw or loss for the side to move: -2 loss, -1 a loss the fifty-move rule saves, 0 draw,
// 1 a win the fifty-move rule spoils, 2 win.
inline constexpr int wdl_failed = -100;

// The position on the board, which must have no castling rights and be reached by a capture or
// a pawn move (the tables know no fifty-move count); wdl_failed when no table answers.
int syzygy_probe_wdl(const Board& board);

// A legal move of the root as the tables rank it: higher is better for the side to move.
struct Root_rank {
    int from;
    int to;
    int promoted; // the Piece_type promoted to, or no_piece
    int rank;
};

// Every legal root move ranked by the DTZ tables (by the WDL tables when DTZ is missing), with
// the half-moves since the last capture or pawn move; empty when the probe fails. Not for
// several threads at once: the main thread calls it before a search.
std::vector<Root_rank> syzygy_rank_root(const Board& board, int fifty_move_clock, bool rule50);
