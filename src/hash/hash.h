#pragma once

#include <cstdint>

#include "board/score.h"
#include "board/types.h"
#include "movegen/move_list.h"

enum Hash_score_type : std::uint8_t { hash_exact = 1, hash_cut = 2, hash_all = 3 };

// Two independent halves, each with its own key check, depth, age and replacement rule.
struct Hash_entry {
    std::uint32_t move_key;
    Move move;
    std::uint8_t move_depth;
    std::uint8_t move_age;
    std::uint32_t score_key;
    std::int32_t score;
    std::uint8_t score_type;
    std::uint8_t score_depth;
    std::uint8_t score_age;
};
static_assert(sizeof(Hash_entry) == 24);

class Hash {
public:
    Hash_entry* p_hash_moves = nullptr;
    u64 hash_mask = 0;
    std::uint8_t hash_age = 0;

    void init_hash();
    void resize_hash(std::uint16_t megabytes);
    void delete_hash();
    void clear_hash();

    std::int32_t look_hash_score_white(
        u64 key, std::uint8_t ply, std::uint8_t depth_max, std::int32_t alpha, std::int32_t beta);
    std::int32_t look_hash_score_black(
        u64 key, std::uint8_t ply, std::uint8_t depth_max, std::int32_t alpha, std::int32_t beta);
    void look_hash_move(Move_list& list, u64 key, int& result);
    // The move stored for `key`, or no_move. Without a table the program ends with the move
    // probe's message, as the search's probes all do; inline, since every full-width node asks.
    Move probe_move(u64 key) const
    {
        if (p_hash_moves == nullptr) missing_table("look_hash_move");
        return stored_move(key);
    }
    // The same, or no_move without a table: for fetching an entry ahead, which never fails.
    Move stored_move(u64 key) const
    {
        if (p_hash_moves == nullptr) return no_move;
        const Hash_entry& e = p_hash_moves[entry_index(key)];
        return e.move_key == key_check(key) ? e.move : no_move;
    }

    // The low half of the key picks the entry; the high half is what the entry stores to check.
    u64 entry_index(u64 key) const
    {
        return static_cast<std::uint32_t>(key) & static_cast<std::uint32_t>(hash_mask);
    }
    static std::uint32_t key_check(u64 key) { return static_cast<std::uint32_t>(key >> 32); }

    // Starts bringing the entry of `key` into the cache as soon as the key of a child position
    // is known, so that the child's probe finds it there. An entry may straddle two lines.
    void prefetch(u64 key) const
    {
        if (p_hash_moves == nullptr) return;
        const auto* entry = reinterpret_cast<const char*>(p_hash_moves + entry_index(key));
        __builtin_prefetch(entry);
        __builtin_prefetch(entry + sizeof(Hash_entry) - 1);
    }

    void save_best_hash(std::uint8_t depth, const Move_list& list, std::uint8_t index, u64 key,
        std::int32_t score, std::uint8_t type);
    void save_best_hash_move(u64 entry, std::uint8_t depth, std::uint32_t key_high,
        const Move_list& list, std::uint8_t index);
    void save_hash_move(u64 entry, std::uint8_t index, std::uint32_t key_high,
        const Move_list& list, std::uint8_t depth);
    void save_best_hash_score(u64 entry, std::uint8_t depth, std::uint32_t key_high,
        std::int32_t score, std::uint8_t type);
    void save_hash_score(u64 entry, std::uint32_t key_high, std::int32_t score, std::uint8_t type,
        std::uint8_t depth);

    // The message of an operation that found no table, then the end of the program.
    [[noreturn]] static void missing_table(const char* operation);
};

extern Hash hash_table;

// The table's sizes in megabytes, as the Hash option offers them; a new table has the least.
inline constexpr std::uint16_t least_hash_megabytes = 1;
inline constexpr std::uint16_t most_hash_megabytes = 1024;

// Number of indexed entries for a table of `megabytes` (clamped to the sizes above).
u64 hash_entry_count(std::uint16_t megabytes);
