#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The folders of a SyzygyPath, each of its files checked before the prober sees it. Fathom tests
// a file's size and magic number itself, but not as an engine can live with: it maps a table when
// first asked about it (a DTZ table in the middle of a "go"), ends the whole program when it
// cannot (an empty or unreadable file), and past the magic number trusts whatever the file holds.
// So its tests are made here first, where a damaged file is left out with a word to the GUI, and
// the layout and checksum tests it does not make are added.

// What makes a file unusable as a table (it is not a regular file, it is empty, its size is not
// that of a whole table, its first bytes are not the magic number of its kind, its layout does
// not hold: see table_layout.h), or an empty string for a file that may be handed on.
std::string table_file_fault(const std::filesystem::path& file);

// A table's name as the prober looks it up: "K", its other pieces (QRBNP, strongest first),
// "v", "K" and the other side's pieces, with the suffix .rtbw (WDL) or .rtbz (DTZ).
bool is_table_name(const std::string& file_name);

struct Table_folders {
    // The folders to hand to the prober, joined by the separator: those of the path that hold
    // tables, or, for a folder with damaged files, a folder of links to its sound ones.
    std::string usable;
    // One sentence per problem: a folder missing or empty, a damaged file and what is wrong.
    std::vector<std::string> problems;
    // The distinct sound tables (names without suffix) of each kind, as the prober takes the
    // first folder that holds a name.
    std::vector<std::string> wdl_tables;
    std::vector<std::string> dtz_tables;
};

// How far a load checks each file: its size, header and layout (milliseconds for a whole set),
// or also every byte against its checksum (as long as the disk takes to read them).
enum class Table_check { layout, checksums };

// `path`: folders separated by `separator`, empty entries skipped. Links for folders with
// damaged files go into `link_folder` (made when needed).
Table_folders check_table_folders(const std::string& path, char separator,
    const std::filesystem::path& link_folder, Table_check check = Table_check::layout);
