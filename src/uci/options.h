#pragma once

#include <cstdint>
#include <string>

// What the GUI's options set, read by the commands that use them. The initialisers are the
// defaults the "uci" reply announces, and they leave every search exactly as it is without the
// options.
struct Engine_options {
    // Threads searching a position (Lazy SMP); the threads follow it at the next search.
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
// reading of the line; a value an option cannot take is ignored.
void set_option(const std::string& line);

// How many setoption lines have set the option of this field, to any value, the one it had
// included: a module that keeps what it made of an option (the book, its file) starts again when
// the count moves, so a GUI can have a mended file read again by naming it again.
std::uint32_t times_set(bool Engine_options::*field);
std::uint32_t times_set(std::string Engine_options::*field);

// The megabytes that a setoption line asks for the table, 0 when it asks for none: the number
// one character after "Hash value" wherever that stands, so "Hash value64" reads 4.
std::uint16_t parse_hash_value(const std::string& line);

// The table's contents forgotten, as at a new game.
void clear_table_for_new_game();
