#include "uci/own_book.h"

#include <cstdio>
#include <string>

#include "book/book.h"
#include "uci/options.h"

namespace {

// The file last tried, loaded or not, so that a broken book is reported once, not every move.
bool tried = false;

void say_why(const std::string& why) { std::printf("info string %s\n", why.c_str()); }

bool book_ready()
{
    if (!tried) {
        tried = true;
        std::string why;
        if (!load_book(engine_options.book_file, why)) say_why(why + ": playing without the book");
    }
    return book_loaded();
}

} // namespace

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

void forget_book()
{
    tried = false;
    unload_book();
}
