#pragma once

// After each "setoption": the tables follow the Syzygy options. A SyzygyPath set (again, or
// to another value) loads its tables and says in "info string" lines what it found and any
// problem; set to empty it releases them. A line sent during a search waits for its end, as
// every command does, so tables never change under a search.
void follow_tablebase_options();
