#pragma once

#include <cstdint>
#include <string>

#include "hash/hash.h"

// What the GUI's options set, read by the commands that use them. The initialisers are the
// defaults the "uci" reply announces, and they leave every search exactly as it is without the
// options.
struct Engine_options {
    // The transposition table's size in megabytes, as "setoption" last set it ("uci" starts the
    // table afresh at the least size).
    int hash_megabytes = least_hash_megabytes;
    // Threads searching a position (Lazy SMP); a value set during a search is kept for after it
    // with the rest of the line, so the pool never changes under a search.
    int threads = 1;
    int multipv = 1;
    // "bestmove" names the reply it expects, for the GUI to ponder on.
    bool ponder = false;
    // Taken off every time the GUI gives before the search's limits are worked out.
    int move_overhead_ms = 0;
    // Scales the share of the clock a move may use on its own; the hard limit stays.
    int slow_mover_percent = 100;
    // Plays at about `elo` instead of full strength.
    bool limit_strength = false;
    int elo = 1600;
    // A Polyglot opening book to answer from.
    bool own_book = false;
    std::string book_file;
    // Positions are Chess960 ones: their castling fields are read in its forms, and castling
    // is read and written as the king taking its own rook.
    bool chess960 = false;
    // Syzygy tablebases (builds with the prober only): the folders, separated as the platform's
    // paths are; how deep a search probes a position of the largest tables' size; whether wins
    // and losses the fifty-move rule spoils count as draws; the most pieces probed.
    std::string syzygy_path;
    int syzygy_probe_depth = 1;
    bool syzygy_50_move_rule = true;
    int syzygy_probe_limit = 7;

    friend bool operator==(const Engine_options&, const Engine_options&) = default;
};

extern Engine_options engine_options;

// The "option name ..." lines of the "uci" reply, one per option, Hash first.
void print_option_lines();

// "setoption name NAME [value VALUE]": the name matched without regard to case or the blanks
// between its words. Hash, and any name that is not an option, keep the table size's own
// reading of the line; a value an option cannot take is ignored. A value that is set, the one
// the option had included, takes effect at once: Hash resizes the table, Threads the pool of
// search threads, OwnBook and Book File make the book be read afresh, Clear Hash clears.
void set_option(const std::string& line);

// The megabytes that a setoption line asks for the table, 0 when it asks for none: the number
// one character after "Hash value" wherever that stands, so "Hash value64" reads 4.
std::uint16_t parse_hash_value(const std::string& line);

// The table's contents forgotten, as at a new game.
void clear_table_for_new_game();
