#pragma once

#include <string>

#include "board/board.h"

// The prober built by Debian takes no lock (TB_NO_THREADS) and sets a table up at its first
// probe: two search threads meeting an untouched table at once would both set it up. So every
// WDL table is probed once as it is loaded, and the search's probes only read.

// A position of the table's material (name as "KRBvKR"), White to move and unable to capture,
// so that a probe reaches the table itself; false when no such placement was found.
bool position_of_table(const std::string& name, Board& board);
