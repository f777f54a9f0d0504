/*
 * Turns each line of input into a call of the module that carries it out. The loop empties the
 * queue of lines kept back during a search before it reads a new one, so commands run in the order
 * they arrived. An unknown command prints a warning and changes nothing.
 */
#include "uci/dispatch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/keys.h"
#include "hash/hash.h"
#include "search/threads.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/options.h"
#include "uci/position.h"
#include "uci/tablebase_options.h"

namespace {

char line_buffer[65536];
static_assert(sizeof line_buffer >= line_buffer_size);

constexpr const char* identification = "id name Quill_j4_3_Beta_6_2_2011\n"
                                       "id author Dorvalle Velmir\n";

void identify()
{
    std::fputs(identification, stdout);
    print_option_lines();
    // Keys and hash table are set up before "uciok" goes out, so a front end that waits for it
    // finds them ready.
    init_random_keys();
    hash_table.init_hash();
    hash_table.clear_hash();
    hash_table.hash_age = 0;
    std::fputs("uciok \n", stdout);
}

} // namespace

// A prefix test: arguments may follow the word, but so may other letters, and "goes" counts as
// "go".
bool command_is(const std::string& line, const char* word)
{
    const std::size_t length = std::strlen(word);
    return line.size() >= length && line.compare(0, length, word) == 0;
}

// "ucinewgame" is tested before "uci", which would otherwise take it.
void uci_dispatch(const std::string& line)
{
    if (command_is(line, "ucinewgame")) {
        clear_table_for_new_game();
    } else if (command_is(line, "uci")) {
        identify();
    } else if (command_is(line, "setoption")) {
        set_option(line);
        follow_tablebase_options();
    } else if (command_is(line, "isready")) {
        answer_isready();
    } else if (command_is(line, "position")) {
        reset_bitboard();
        parse_position(line);
    } else if (command_is(line, "go")) {
        go_command(line);
    } else if (command_is(line, "ponderhit")) {
        // The search it was meant for has already answered: nothing left to do.
    } else if (command_is(line, "quit")) {
        // The threads end first, so none can outlive the table deleted next.
        end_threads();
        hash_table.delete_hash();
        std::exit(1);
    } else {
        std::fputs("WARNING ! Unknown command\n", stdout);
    }
}

int command_loop()
{
    std::string pending;
    for (;;) {
        if (take_pending_line(pending)) {
            uci_dispatch(pending);
            continue;
        }
        // An overlong line also makes read_line false, and so ends the loop like the end of input.
        if (input_ended || !read_line(line_buffer)) {
            end_threads();
            return 0;
        }
        uci_dispatch(std::string(line_buffer));
    }
}
