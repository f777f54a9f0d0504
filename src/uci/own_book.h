#pragma once

#include <string>

// "go" in a position of the opening book the options name (`book_file`, when OwnBook is on and
// the game is not Chess960, `wanted`): answers with a book move at once and returns true; false
// when the search must answer. A book that cannot be used says why in one "info string" line and
// is left alone until the options name it again. The options are handed in, since setting them
// calls forget_book: the two modules do not include each other.
bool answer_from_book(bool wanted, const std::string& book_file);

// The loaded book is let go, and read afresh when next wanted: the options that name it were
// set, maybe to name a mended file again.
void forget_book();
