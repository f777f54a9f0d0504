#include "uci/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "hash/hash.h"
#include "search/threads.h"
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

[[noreturn]] void quit_during_search()
{
    std::fputs("Quill: quit command. I am terminated.\n", stdout);
    end_threads();
    hash_table.delete_hash();
    std::exit(1);
}

enum class Heard { nothing, stop, ponderhit };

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

// One line read during a search. A GUI may ask "isready" at any time and must get its answer at
// once; every other line but "stop" and "quit" is kept for after the search. The end of input
// means the GUI has gone: the search stops rather than run on as an orphan.
Heard take_line(Search_control& control)
{
    const Line_read got = read_input_line(control.input_line);
    if (got == Line_read::end_of_input) {
        input_ended = true;
        return Heard::stop;
    }
    if (got == Line_read::too_long) {
        skip_rest_of_line();
        return Heard::nothing;
    }
    if (std::strcmp(control.input_line, "quit") == 0) quit_during_search();
    if (std::strcmp(control.input_line, "stop") == 0) return Heard::stop;
    if (control.pondering != 0 && std::strcmp(control.input_line, "ponderhit") == 0) {
        end_pondering(control);
        return Heard::ponderhit;
    }
    if (std::strcmp(control.input_line, "isready") == 0)
        answer_isready();
    else
        keep_for_later(control.input_line);
    return Heard::nothing;
}

bool past_time_limits(const Search_control& control)
{
    if (control.pondering != 0) return false;
    const std::int64_t now = clock_ms();
    if (control.deadline_ms != 0 && now >= control.deadline_ms) return true;
    double elapsed = static_cast<double>(now - time_start) / 1000.0;
    if (elapsed < 0.01) elapsed = 0.01;
    return control.time_max > 0 && elapsed > control.time_max;
}

} // namespace

bool input_ended = false;

bool take_pending_line(std::string& line)
{
    if (pending_lines.empty()) return false;
    line = std::move(pending_lines.front());
    pending_lines.pop_front();
    return true;
}

namespace {

// A helper polls more often than the main thread, and only for its stop: it answers within a
// few hundred nodes, and its counts stay fresh for the main thread's reports and node limit.
constexpr std::uint16_t helper_poll_interval = 256;

void poll_again_in_helper_interval(Search_control& control)
{
    control.poll_count = polls_skipped + 1 - helper_poll_interval;
}

void hear_main_thread(Search_control& control)
{
    if (helpers_told_to_stop()) control.stop_search = 1;
    if (control.positions_limit == 0 && positions_budget_open()) take_positions_portion(control);
    publish_helper_counts(control.helper, control.helper_nodes_before + nodes_root + control.nodes,
        positions_visited);
    poll_again_in_helper_interval(control);
}

} // namespace

void start_helper_polls(Search_control& control)
{
    if (positions_budget_open()) take_positions_portion(control);
    poll_again_in_helper_interval(control);
}

void reach_positions_limit(Search_control& control)
{
    if (control.helper == 0 && !helpers_searching())
        control.stop_search = 1;
    else
        take_positions_portion(control);
}

void look_at_input_and_clock(Search_control& control)
{
    if (control.helper != 0) {
        hear_main_thread(control);
        return;
    }
    if (input_available() != 0 && take_line(control) == Heard::stop) {
        control.stop_search = 1;
        control.stop_heard = 1;
    }
    if (past_time_limits(control)) control.stop_search = 1;
    control.poll_count = 1;
}

void wait_for_stop(Search_control& control)
{
    // A stop of the search's own (its node limit) is no answer to the GUI: analysis waits on.
    while (control.stop_heard == 0 && (search_limits.infinite || control.pondering != 0))
        if (take_line(control) == Heard::stop) control.stop_heard = control.stop_search = 1;
}
