#pragma once

#include <string>

// What the Syzygy option rows do when set (uci/options.cpp), with the options handed in so that
// the two modules do not include each other. Lines sent during a search wait for its end, as
// every command does, so tables never change under a search.

// SyzygyPath set (again, or to another value): loads its tables and says in "info string" lines
// what it found and any problem; set to empty, releases them.
void load_tablebase_path(const std::string& path);

// SyzygyVerify pressed: loads the tables of the path again, each file's checksum verified
// first (every byte read), and names those it leaves out.
void verify_tablebase_path(const std::string& path);

// SyzygyProbeDepth, Syzygy50MoveRule, SyzygyProbeLimit.
void follow_tablebase_settings(int probe_depth, bool fifty_move_rule, int probe_limit);
