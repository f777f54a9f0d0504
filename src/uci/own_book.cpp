#include "uci/own_book.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "book/book.h"
#include "uci/options.h"

namespace {

// The options the book was last tried with, loaded or not, so that a broken book is reported
// once, not every move: the (OwnBook, Book File) pair and how often the GUI had set the two.
struct Book_choice {
    bool own_book;
    std::string file;
    std::uint32_t times_named;

    bool operator==(const Book_choice&) const = default;
};

std::optional<Book_choice> tried;

Book_choice chosen_now()
{
    return { engine_options.own_book, engine_options.book_file,
        times_set(&Engine_options::own_book) + times_set(&Engine_options::book_file) };
}

void say_why(const std::string& why) { std::printf("info string %s\n", why.c_str()); }

bool book_ready()
{
    const Book_choice now = chosen_now();
    if (tried != now) {
        tried = now;
        std::string why;
        if (!load_book(now.file, why)) say_why(why + ": playing without the book");
    }
    return book_loaded();
}

} // namespace

bool answer_from_book()
{
    if (!engine_options.own_book) {
        // Not wanted: the memory goes back, and the book is read afresh when it is wanted again.
        tried.reset();
        unload_book();
        return false;
    }
    // A Polyglot book holds standard chess: in a Chess960 game it has nothing to say.
    if (engine_options.chess960 || !book_ready()) return false;
    std::string why;
    const Move move = pick_book_move(why);
    if (move == no_move) {
        if (!why.empty()) say_why(why);
        return false;
    }
    std::printf("bestmove %s\n", move_text(move).c_str());
    return true;
}
