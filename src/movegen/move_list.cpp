#include "movegen/move_list.h"

#include <utility>

void add_move(Move_list& list, int piece, int from, int to, int kind, int captured)
{
    if (list.move_count >= move_list_capacity) return;
    list.move[list.move_count] = make_move_value(piece, from, to, kind, captured);
    list.sort_key[list.move_count] = kind;
    ++list.move_count;
}

namespace {

// Index of m at or after `start`, or move_count when absent. A match found only at index
// move_count itself does not count.
int find_from(const Move_list& list, Move m, int start)
{
    int i = start;
    if (list.move[i] != m) {
        while (i < list.move_count) {
            ++i;
            if (list.move[i] == m) break;
        }
    }
    return i;
}

// Takes entry i out and reinserts it at `target`, shifting the entries in between up by one.
void rotate_to(Move_list& list, int i, int target)
{
    const Move move = list.move[i];
    const std::int32_t key = list.sort_key[i];
    for (int j = i - 1; j >= target; --j) {
        list.move[j + 1] = list.move[j];
        list.sort_key[j + 1] = list.sort_key[j];
    }
    list.move[target] = move;
    list.sort_key[target] = key;
}

void place_killer(Move_list& list, Move killer, int position)
{
    if (killer == no_move) return;
    const int i = find_from(list, killer, position);
    if (i < list.move_count) rotate_to(list, i, position);
}

} // namespace

int move_to_front(Move_list& list, Move m)
{
    const int i = find_from(list, m, 0);
    if (i >= list.move_count) return 1;
    rotate_to(list, i, 0);
    return 2;
}

void place_killers(Move_list& list, Move first, Move second, std::uint8_t position)
{
    place_killer(list, first, position);
    place_killer(list, second, position + 1);
}

// An exchange sort, not a stable one: the order it leaves among equal keys is part of the
// engine's move ordering and so of its node counts.
void sort_captures(Move_list& list)
{
    for (int i = 0; i < list.capture_count; ++i) sort_capture_into_place(list, i);
}

// Holds the entry that will stand at i in registers and writes it back once.
void sort_capture_into_place(Move_list& list, int i)
{
    Move held = list.move[i];
    std::int32_t held_key = list.sort_key[i];
    for (int j = i + 1; j < list.capture_count; ++j)
        if (held_key < list.sort_key[j]) {
            std::swap(held, list.move[j]);
            std::swap(held_key, list.sort_key[j]);
        }
    list.move[i] = held;
    list.sort_key[i] = held_key;
}
