#pragma once

// Ends the program with `status` once the helper threads are joined and the table's memory is
// given back: the way out of "quit", between searches or during one, and of a command the engine
// cannot go on from. Here rather than in uci/ because the search's stop rule hears "quit" too.
[[noreturn]] void end_program(int status);
