#pragma once

#include <cstdint>

#include "board/score.h"
#include "board/types.h"
#include "movegen/move_list.h"

enum Hash_score_type : std::uint8_t { hash_exact = 1, hash_cut = 2, hash_all = 3 };

// Two independent halves, each with its own key check, depth, age and replacement rule, as the
// search sees them.
struct Hash_fields {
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

// How an entry is kept, for threads that read and write it at once without a lock: each half is
// a data word and a check word, every word read and written whole (a relaxed atomic), and the
// check is the key's high half mixed with the data. A reader that meets one writer's data beside
// another's check (a half torn between two stores) decodes a key no position asks for, so a torn
// half is simply not found. All zero is an empty entry: key 0.
struct Hash_entry {
    u64 move_data; // move, depth << 32, age << 40
    u64 score_data; // score, type << 32, depth << 40, age << 48
    std::uint32_t move_check;
    std::uint32_t score_check;
};
static_assert(sizeof(Hash_entry) == 24);

// What a half's data contributes to its check: a multiplicative mix, so two different data words
// change the decoded key unless they collide in 32 bits.
inline std::uint32_t mix_data(u64 data)
{
    return static_cast<std::uint32_t>((data * 0x9E3779B97F4A7C15) >> 32);
}

// The words of the shared table: relaxed atomics, which on the machines we build for are plain
// loads and stores, and which make concurrent use of an entry defined behaviour.
inline u64 load_word(const u64& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
inline std::uint32_t load_word(const std::uint32_t& word)
{
    return __atomic_load_n(&word, __ATOMIC_RELAXED);
}
inline void store_word(u64& word, u64 value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }
inline void store_word(std::uint32_t& word, std::uint32_t value)
{
    __atomic_store_n(&word, value, __ATOMIC_RELAXED);
}

struct Move_half {
    std::uint32_t key;
    Move move;
    std::uint8_t depth;
    std::uint8_t age;
};

struct Score_half {
    std::uint32_t key;
    std::int32_t score;
    std::uint8_t type;
    std::uint8_t depth;
    std::uint8_t age;
};

inline Move_half read_move_half(const Hash_entry& e)
{
    const u64 data = load_word(e.move_data);
    return { load_word(e.move_check) ^ mix_data(data), static_cast<Move>(data & 0xFFFFFFFF),
        static_cast<std::uint8_t>(data >> 32), static_cast<std::uint8_t>(data >> 40) };
}

inline void write_move_half(Hash_entry& e, const Move_half& half)
{
    const u64 data = u64 { static_cast<std::uint32_t>(half.move) } | u64 { half.depth } << 32
        | u64 { half.age } << 40;
    store_word(e.move_data, data);
    store_word(e.move_check, half.key ^ mix_data(data));
}

inline Score_half read_score_half(const Hash_entry& e)
{
    const u64 data = load_word(e.score_data);
    return { load_word(e.score_check) ^ mix_data(data),
        static_cast<std::int32_t>(static_cast<std::uint32_t>(data)),
        static_cast<std::uint8_t>(data >> 32), static_cast<std::uint8_t>(data >> 40),
        static_cast<std::uint8_t>(data >> 48) };
}

inline void write_score_half(Hash_entry& e, const Score_half& half)
{
    const u64 data = u64 { static_cast<std::uint32_t>(half.score) } | u64 { half.type } << 32
        | u64 { half.depth } << 40 | u64 { half.age } << 48;
    store_word(e.score_data, data);
    store_word(e.score_check, half.key ^ mix_data(data));
}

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
        const Move_half half = read_move_half(p_hash_moves[entry_index(key)]);
        return half.key == key_check(key) ? half.move : no_move;
    }

    // The low half of the key picks the entry; the high half is what the entry stores to check.
    u64 entry_index(u64 key) const
    {
        return static_cast<std::uint32_t>(key) & static_cast<std::uint32_t>(hash_mask);
    }
    static std::uint32_t key_check(u64 key) { return static_cast<std::uint32_t>(key >> 32); }

    // WebAssembly has no prefetch instruction: there the compiler drops it, and a caller skips
    // working out the keys of entries it would fetch.
#ifdef __wasm__
    static constexpr bool can_prefetch = false;
#else
    static constexpr bool can_prefetch = true;
#endif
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

    // Entry `index` as the search sees it, for tests and checks.
    Hash_fields fields(u64 index) const;

    // The message of an operation that found no table, then the end of the program.
    [[noreturn]] static void missing_table(const char* operation);
};

extern Hash hash_table;

// The table's sizes in megabytes, as the Hash option offers them; a new table has the least.
inline constexpr std::uint16_t least_hash_megabytes = 1;
inline constexpr std::uint16_t most_hash_megabytes = 1024;

// Number of indexed entries for a table of `megabytes` (clamped to the sizes above).
u64 hash_entry_count(std::uint16_t megabytes);
