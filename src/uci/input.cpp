#include "uci/input.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "uci/standard_input.h"

namespace {

// Drops what is left of an overlong line, so no part of it is taken for a command later.
void skip_rest_of_line()
{
    char c;
    while (read_input_byte(c) == Byte_read::byte && c != '\n') { }
}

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

void answer_isready() { std::fputs("readyok \n\n", stdout); }

namespace {

// A front end may send its next "position" and "go" before the "bestmove" of the search it
// started; they wait here for the command loop. The cap only stops a flood from taking memory.
std::deque<std::string> pending_lines;
constexpr std::size_t max_pending_lines = 1024;

void keep_for_later(const char* line)
{
    if (pending_lines.size() < max_pending_lines) {
        pending_lines.emplace_back(line);
        return;
    }
    std::fputs("info string too many commands during the search: one was dropped\n", stdout);
}

} // namespace

bool input_ended = false;
char input_line[line_buffer_size];

Heard hear_line(bool pondering)
{
    const Line_read got = read_input_line(input_line);
    if (got == Line_read::end_of_input) {
        input_ended = true;
        return Heard::stop;
    }
    if (got == Line_read::too_long) {
        skip_rest_of_line();
        return Heard::nothing;
    }
    if (std::strcmp(input_line, "quit") == 0) return Heard::quit;
    if (std::strcmp(input_line, "stop") == 0) return Heard::stop;
    if (pondering && std::strcmp(input_line, "ponderhit") == 0) return Heard::ponderhit;
    if (std::strcmp(input_line, "isready") == 0) return Heard::isready;
    keep_for_later(input_line);
    return Heard::nothing;
}

bool take_pending_line(std::string& line)
{
    if (pending_lines.empty()) return false;
    line = std::move(pending_lines.front());
    pending_lines.pop_front();
    return true;
}
