#include "uci/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hash/hash.h"
#include "uci/standard_input.h"

namespace {

// Drops what is left of an overlong line, so no part of it is taken for a command later.
void skip_rest_of_line()
{
    char c;
    while (read_input_byte(c) == Byte_read::byte && c != '\n') { }
}

constexpr std::uint16_t polls_skipped = 50000;

} // namespace

Line_read read_input_line(char* buffer)
{
    std::size_t length = 0;
    bool read_any = false;
    // A carriage return is held back until the next byte shows whether it ends the line.
    bool carriage_return = false;
    const auto store = [&](char c) {
        if (length == max_line_length) return false;
        buffer[length++] = c;
        return true;
    };
    char c;
    Line_read result = Line_read::line;
    while (read_input_byte(c) == Byte_read::byte) {
        read_any = true;
        if (c == '\n') break;
        if (carriage_return) {
            carriage_return = false;
            if (!store('\r')) {
                result = Line_read::too_long;
                break;
            }
        }
        if (c == '\r') {
            carriage_return = true;
            continue;
        }
        if (!store(c)) {
            result = Line_read::too_long;
            break;
        }
    }
    buffer[length] = '\0';
    if (!read_any) return Line_read::end_of_input;
    return result;
}

bool read_line(char* buffer) { return read_input_line(buffer) == Line_read::line; }

void poll_input(Search_control& control)
{
    if (control.poll_count <= polls_skipped) {
        ++control.poll_count;
        return;
    }
    if (input_available() != 0) {
        const Line_read got = read_input_line(control.input_line);
        if (got == Line_read::too_long) skip_rest_of_line();
        if (got == Line_read::line && std::strcmp(control.input_line, "quit") == 0) {
            std::fputs("Quill: quit command. I am terminated.\n", stdout);
            hash_table.delete_hash();
            std::exit(1);
        }
        if (got == Line_read::line && std::strcmp(control.input_line, "stop") == 0)
            control.stop_search = 1;
    }
    double elapsed = static_cast<double>(clock_ms() - time_start) / 1000.0;
    if (elapsed < 0.01) elapsed = 0.01;
    if (control.time_max > 0 && elapsed > control.time_max) control.stop_search = 1;
    control.poll_count = 1;
}
