#pragma once

// Ends the program with `status` once the helper threads are joined and the table's memory is
// given back: the way out of "quit" and of a command the engine cannot go on from.
[[noreturn]] void end_program(int status);
