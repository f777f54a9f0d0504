#pragma once

// "go" in a position of the opening book named by the options (OwnBook, Book File): answers with
// a book move at once and returns true; false when the search must answer. A book that cannot
// be used says why in one "info string" line and is left alone until the options name it again.
bool answer_from_book();

// The loaded book is let go, and read afresh when next wanted: the options that name it were
// set, maybe to name a mended file again.
void forget_book();
