#include "uci/own_book.h"

#include <cstdio>
#include <string>

#include "book/book.h"

namespace {

// Whether the book the options name has been tried, loaded or not, since they last named it: a
// broken book is reported once, not every move.
bool book_tried = false;

void say_why(const std::string& why) { std::printf("info string %s\n", why.c_str()); }

bool book_ready(const std::string& book_file)
{
    if (!book_tried) {
        book_tried = true;
        std::string why;
        if (!load_book(book_file, why)) say_why(why + ": playing without the book");
    }
    return book_loaded();
}

} // namespace

void forget_book()
{
    book_tried = false;
    unload_book();
}

bool answer_from_book(bool wanted, const std::string& book_file)
{
    if (!wanted || !book_ready(book_file)) return false;
    std::string why;
    const Move move = pick_book_move(why);
    if (move == no_move) {
        if (!why.empty()) say_why(why);
        return false;
    }
    std::printf("bestmove %s\n", move_text(move).c_str());
    return true;
}
