#pragma once

#include "board/types.h"

// The key that Polyglot opening books file the position on the board under. It is a different
// key from the engine's own: its random numbers are the ones published with the book format, so
// that books made by other programs can be read.
u64 polyglot_key();
