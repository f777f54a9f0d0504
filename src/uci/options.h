#pragma once

#include <cstdint>
#include <string>

// What the GUI's options set, read by the commands that use them. The defaults leave every
// search exactly as it is without the options.
struct Engine_options {
    int multipv = 1;
};

extern Engine_options engine_options;

// The "option name ..." lines of the "uci" reply, one per option, Hash first.
void print_option_lines();

// "setoption name NAME [value VALUE]": the name matched without regard to case or the blanks
// between its words. Hash, and any name that is not an option, keep the table size's own
// reading of the line; a value an option cannot take is ignored.
void set_option(const std::string& line);

// The megabytes that a setoption line asks for the table, 0 when it asks for none: the number
// one character after "Hash value" wherever that stands, so "Hash value64" reads 4.
std::uint16_t parse_hash_value(const std::string& line);

// The table's contents forgotten, as at a new game.
void clear_table_for_new_game();
