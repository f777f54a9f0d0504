#pragma once

#include <cstdint>

#include "board/keys.h"
#include "board/types.h"
#include "hash/hash.h"
#include "movegen/generate.h"
#include "movegen/move_list.h"
#include "search/memory.h"

// The order in which a full-width node tries its moves, and the table entries of the children
// fetched ahead of their searches. The list comes out as one ordering gives it: the hash move,
// then (with a capture) the best capture, the killers, the other captures by key, the quiet
// moves in generation order.
//
// Without a hash move to put in front, a capture worth taking first leads the list whatever the
// quiet moves are, and most nodes cut off on it. The picker then hands out that first capture
// and completes the order only when asked for a second move: the sort's later passes touch only
// the captures, the quiet moves go after them, and nothing the first capture's search does
// reaches this ply's killers or list, so the order is the same as if it had been made in one go.
//
// Inline, since it runs once or more in every full-width node.
template <Colour us> class Move_picker {
public:
    // Made before the node's null move, so that the hash move's child entry comes in while the
    // pass is searched and the moves are generated. The list is not touched until the first
    // call of next(): the null move's own searches use it, and may store another hash move.
    Move_picker(const Search_thread& thread, Move_list& list, std::uint8_t ply, u64 key,
        bool children_probe)
        : thread_(thread)
        , list_(list)
        , ply_(ply)
        , key_(key)
        , children_probe_(children_probe)
    {
        if (!children_probe_) return;
        const Move h = hash_table.stored_move(key_);
        if (h != no_move) prefetch_child(h);
    }

    Move_picker(const Move_picker&) = delete;
    Move_picker& operator=(const Move_picker&) = delete;

    // The index in the list of the next move to try, or -1 once there is none.
    int next()
    {
        const int i = next_++;
        if (i == 0) {
            order();
            // The first child's entry alone, since most cut-offs come from it...
            if (children_probe_) prefetch_children(0, 1);
        } else if (i == 1) {
            if (ordering_left_) finish_ordering();
            // ...then all the others at once, their memory latencies overlapping each other and
            // the searches before them.
            if (children_probe_) prefetch_children(1, list_.move_count);
        }
        return i < list_.move_count ? i : -1;
    }

private:
    // The killers go after the best capture when it leads. The rule asks that capture for a key
    // of 0 or more, which every capture key passes: capture_key is at least 4, and promotions
    // and en passant are keyed by their kind.
    bool capture_leads() const { return list_.capture_count != 0 && list_.sort_key[0] >= 0; }

    void order()
    {
        generate_captures<us>(list_);
        const Move hash_move = hash_table.probe_move(key_);
        if (hash_move == no_move && list_.capture_count != 0) {
            sort_capture_into_place(list_, 0);
            if (capture_leads()) {
                ordering_left_ = true;
                return;
            }
        }
        generate_quiet<us>(list_);
        sort_captures(list_);
        apply_killers(thread_, ply_, list_, capture_leads() ? 1 : 0);
        if (hash_move != no_move) move_to_front(list_, hash_move);
    }

    void finish_ordering()
    {
        for (int i = 1; i < list_.capture_count; ++i) sort_capture_into_place(list_, i);
        generate_quiet<us>(list_);
        apply_killers(thread_, ply_, list_, 1);
    }

    void prefetch_child(Move move) const { hash_table.prefetch(key_after_estimate(us, move)); }

    void prefetch_children(int first, int end) const
    {
        for (int i = first; i < end && i < list_.move_count; ++i) prefetch_child(list_.move[i]);
    }

    const Search_thread& thread_;
    Move_list& list_;
    const std::uint8_t ply_;
    const u64 key_;
    const bool children_probe_;
    bool ordering_left_ = false;
    int next_ = 0;
};
