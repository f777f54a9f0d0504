#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tablebase/table_files.h"

// The tables as the engine uses them: loaded from a SyzygyPath, the settings the options give,
// and the count of positions the tables answered.

struct Tablebase_settings {
    // A search probes a node of as many pieces as the largest table only this deep or deeper.
    int probe_depth = 1;
    // Wins and losses that the fifty-move rule turns into draws count as draws.
    bool rule50 = true;
    // No position of more pieces is probed.
    int probe_limit = 7;
};

// Read by the search; set between searches.
extern Tablebase_settings tablebase_settings;
void set_tablebase_settings(const Tablebase_settings& settings);

// What a load found, in one line for the interface, and any problems, each in a line.
struct Tablebase_report {
    std::string found;
    std::vector<std::string> problems;
};

// Releases the tables held and loads those of `path` (folders separated by the platform's
// separator), each file checked as far as `check` says; an empty path only releases them.
Tablebase_report load_tablebases(const std::string& path, Table_check check = Table_check::layout);

// Whether tables are loaded: the reports then count the tables' answers.
bool tablebases_loaded();

// The most pieces a position may have to be probed: the largest table, no more than the
// probe limit; 0 when nothing is probed.
int tablebase_cardinality();

// True while the search has tables to probe (tables loaded and a cardinality above 0); read at
// every node, written only between searches.
extern bool tablebases_in_search;
