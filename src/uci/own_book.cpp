#include "uci/own_book.h"

#include <cstdio>
#include <string>

#include "book/book.h"
#include "uci/options.h"

namespace {

// Whether the book the options name has been tried, loaded or not, since they last named it: a
// broken book is reported once, not every move.
bool book_tried = false;

void say_why(const std::string& why) { std::printf("info string %s\n", why.c_str()); }

bool book_ready()
{
    if (!book_tried) {
        book_tried = true;
        std::string why;
        if (!load_book(engine_options.book_file, why)) say_why(why + ": playing without the book");
    }
    return book_loaded();
}

} // namespace

void forget_book()
{
    book_tried = false;
    unload_book();
}

bool answer_from_book()
{
    // A Polyglot book holds standard chess: in a Chess960 game it has nothing to say.
    if (!engine_options.own_book || engine_options.chess960 || !book_ready()) return false;
    std::string why;
    const Move move = pick_book_move(why);
    if (move == no_move) {
        if (!why.empty()) say_why(why);
        return false;
    }
    std::printf("bestmove %s\n", move_text(move).c_str());
    return true;
}
