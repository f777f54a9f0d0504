#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/types.h"

// One 16-byte record of a Polyglot book, as stored on disk (big-endian) but in native order.
struct Book_entry {
    u64 key;
    std::uint16_t move;
    std::uint16_t weight;
    std::uint32_t learn;
};

// A file past this size is refused rather than read: a real book of every master game is a few
// tens of megabytes, and a path that names something huge must not hold the engine up.
inline constexpr std::uintmax_t book_size_limit = std::uintmax_t { 256 } << 20;

// The loaded book, sorted by key; empty when there is none.
extern std::vector<Book_entry> book_entries;

// Replaces the book with the file at `path`. On failure there is no book and `why` says what
// was wrong with the file, in a few words fit for an "info string" line.
bool load_book(const std::string& path, std::string& why);
void unload_book();
bool book_loaded();

// Every entry filed under the key, in file order.
std::span<const Book_entry> book_entries_for(u64 key);

// A book move for the position on the board, chosen at random in proportion to the weights
// (the entries of weight 0 only when all are 0). no_move when there is no book or the position
// is not in it; also no_move, with `why` set, when the chosen move is not legal here.
Move pick_book_move(std::string& why);
// The same choice made with the caller's random number, so that it can be replayed.
Move pick_book_move(u64 random, std::string& why);
