#include "uci/dispatch.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/keys.h"
#include "hash/hash.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/number.h"
#include "uci/position.h"

namespace {

char line_buffer[65536];
static_assert(sizeof line_buffer >= line_buffer_size);

constexpr const char* identification = "id name Quill_j4_3_Beta_6_2_2011\n"
                                       "id author Dorvalle Velmir\n"
                                       "option name Hash type spin default 1 min 1 max 1024\n";

// The atoi reading, saturated at the int range rather than undefined beyond it.
int text_to_int(const char* text)
{
    const long long value = read_integer(text);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void identify()
{
    std::fputs(identification, stdout);
    init_random_keys();
    hash_table.init_hash();
    hash_table.clear_hash();
    hash_table.hash_age = 0;
    std::fputs("uciok \n", stdout);
}

void set_table_size(const std::string& line)
{
    const std::uint16_t megabytes = parse_hash_value(line);
    if (megabytes == 0) return;
    hash_table.resize_hash(megabytes);
    hash_table.clear_hash();
}

} // namespace

bool command_is(const std::string& line, const char* word)
{
    const std::size_t length = std::strlen(word);
    return line.size() >= length && line.compare(0, length, word) == 0;
}

// One character after "Hash value" is skipped whatever it is, so "Hash value64" reads 4.
std::uint16_t parse_hash_value(const std::string& line)
{
    const std::size_t found = line.find("Hash value");
    if (found == std::string::npos) return 0;
    const std::size_t number = found + std::strlen("Hash value") + 1;
    if (number >= line.size()) return 0;
    return static_cast<std::uint16_t>(text_to_int(line.c_str() + number));
}

// "ucinewgame" is tested before "uci", which would otherwise take it.
void uci_dispatch(const std::string& line)
{
    if (command_is(line, "ucinewgame")) {
        hash_table.hash_age = 0;
        hash_table.clear_hash();
    } else if (command_is(line, "uci")) {
        identify();
    } else if (command_is(line, "setoption")) {
        set_table_size(line);
    } else if (command_is(line, "isready")) {
        answer_isready();
    } else if (command_is(line, "position")) {
        reset_bitboard();
        parse_position(line);
    } else if (command_is(line, "go")) {
        go_command(line);
    } else if (command_is(line, "quit")) {
        hash_table.delete_hash();
        std::exit(1);
    } else {
        std::fputs("WARNING ! Unknown command\n", stdout);
    }
}

int command_loop()
{
    while (!input_ended && read_line(line_buffer)) uci_dispatch(std::string(line_buffer));
    return 0;
}
