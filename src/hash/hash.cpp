#include "hash/hash.h"
#include "hash/table_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

Hash hash_table;

namespace {

// Windows-1251 bytes: a GUI on the engine's home platform shows them as Cyrillic text.
constexpr const char* no_memory_message = "\xEF\xE0\xEC\xFF\xF2\xE8 \xED\xE5\xF2 \n";
constexpr const char* nothing_to_release_message
    = "\xEE\xF1\xE2\xEE\xE1\xEE\xE6\xE4\xE0\xF2\xFC \xED\xE5\xF7\xE5\xE3\xEE \n";

[[noreturn]] void fatal(const char* message)
{
    std::fputs(message, stdout);
    std::exit(1);
}

void require_table(const Hash& table, const char* operation)
{
    if (table.p_hash_moves == nullptr) Hash::missing_table(operation);
}

// n + 2 entries: the last two are never indexed.
Hash_entry* allocate_entries(u64 indexed)
{
    void* memory = allocate_table_memory((indexed + 2) * sizeof(Hash_entry));
    if (memory == nullptr) fatal(no_memory_message);
    return static_cast<Hash_entry*>(memory);
}

} // namespace

void Hash::missing_table(const char* operation)
{
    char message[96];
    std::snprintf(message, sizeof message, "Hash::%s  p_hash_moves == NULL \n", operation);
    fatal(message);
}

u64 hash_entry_count(std::uint16_t megabytes)
{
    const u64 clamped = std::clamp(megabytes, least_hash_megabytes, most_hash_megabytes);
    const u64 count = clamped * 1048576 / sizeof(Hash_entry);
    u64 indexed = 2;
    while (indexed * 2 <= count) indexed *= 2;
    return indexed;
}

void Hash::init_hash()
{
    release_table_memory(p_hash_moves);
    const u64 indexed = hash_entry_count(least_hash_megabytes);
    hash_mask = indexed - 1;
    p_hash_moves = allocate_entries(indexed);
}

void Hash::resize_hash(std::uint16_t megabytes)
{
    if (p_hash_moves == nullptr) fatal(nothing_to_release_message);
    release_table_memory(p_hash_moves);
    p_hash_moves = nullptr;
    const u64 indexed = hash_entry_count(megabytes);
    hash_mask = indexed - 1;
    p_hash_moves = allocate_entries(indexed);
}

// The pointer is reset as well, so a later init_hash can never release the block twice.
void Hash::delete_hash()
{
    release_table_memory(p_hash_moves);
    p_hash_moves = nullptr;
}

// An entry counts as empty through its keys alone, so only the keys are cleared: each check is
// made the one that decodes to key 0 with the data it stands beside.
void Hash::clear_hash()
{
    if (p_hash_moves == nullptr) return;
    for (u64 i = 0; i <= hash_mask; ++i) {
        Hash_entry& e = p_hash_moves[i];
        store_word(e.move_check, mix_data(load_word(e.move_data)));
        store_word(e.score_check, mix_data(load_word(e.score_data)));
    }
}

Hash_fields Hash::fields(u64 index) const
{
    const Move_half m = read_move_half(p_hash_moves[index]);
    const Score_half s = read_score_half(p_hash_moves[index]);
    return { m.key, m.move, m.depth, m.age, s.key, s.score, s.type, s.depth, s.age };
}

namespace {

// A stored cut-off counts where it reaches the side's cut bound; any other stored score only
// where it falls short of the bound the side is raising (it is an upper bound for White, a
// lower one for Black). An exact score is thus only used to fail low in White's null-window
// nodes, never returned as exact.
template <Colour us>
std::int32_t look_hash_score(const Hash& table, const char* name, u64 key, std::uint8_t ply,
    std::uint8_t depth_max, std::int32_t alpha, std::int32_t beta)
{
    require_table(table, name);
    const Score_half e = read_score_half(table.p_hash_moves[table.entry_index(key)]);
    if (e.key != Hash::key_check(key)) return no_score;
    if (e.depth < depth_max - ply) return no_score;
    if (e.type == hash_cut)
        return reaches<us>(e.score, cut_bound<us>(alpha, beta)) ? e.score : no_score;
    return better<opposite(us)>(e.score, moving_bound<us>(alpha, beta)) ? e.score : no_score;
}

} // namespace

std::int32_t Hash::look_hash_score_white(
    u64 key, std::uint8_t ply, std::uint8_t depth_max, std::int32_t alpha, std::int32_t beta)
{
    return look_hash_score<white>(*this, "look_hash_score_white", key, ply, depth_max, alpha, beta);
}

std::int32_t Hash::look_hash_score_black(
    u64 key, std::uint8_t ply, std::uint8_t depth_max, std::int32_t alpha, std::int32_t beta)
{
    return look_hash_score<black>(*this, "look_hash_score_black", key, ply, depth_max, alpha, beta);
}

void Hash::look_hash_move(Move_list& list, u64 key, int& result)
{
    require_table(*this, "look_hash_move");
    const Move_half e = read_move_half(p_hash_moves[entry_index(key)]);
    if (e.key == key_check(key)) result = move_to_front(list, e.move);
}

void Hash::save_best_hash(std::uint8_t depth, const Move_list& list, std::uint8_t index, u64 key,
    std::int32_t score, std::uint8_t type)
{
    const u64 entry = entry_index(key);
    save_best_hash_move(entry, depth, key_check(key), list, index);
    save_best_hash_score(entry, depth, key_check(key), score, type);
}

// Only a deeper move of the current search keeps its slot, whatever position asks for it.
void Hash::save_best_hash_move(u64 entry, std::uint8_t depth, std::uint32_t key_high,
    const Move_list& list, std::uint8_t index)
{
    require_table(*this, "save_best_hash_move");
    const Move_half e = read_move_half(p_hash_moves[entry]);
    if (e.key != 0 && e.age == hash_age && depth < e.depth) return;
    save_hash_move(entry, index, key_high, list, depth);
}

void Hash::save_hash_move(u64 entry, std::uint8_t index, std::uint32_t key_high,
    const Move_list& list, std::uint8_t depth)
{
    require_table(*this, "save_hash_move");
    write_move_half(p_hash_moves[entry], { key_high, list.move[index], depth, hash_age });
}

// A deeper score survives for the current search and the one before it.
void Hash::save_best_hash_score(
    u64 entry, std::uint8_t depth, std::uint32_t key_high, std::int32_t score, std::uint8_t type)
{
    require_table(*this, "save_best_hash_score");
    const Score_half e = read_score_half(p_hash_moves[entry]);
    if (e.key != 0 && int { hash_age } <= int { e.age } + 1 && depth < e.depth) return;
    save_hash_score(entry, key_high, score, type, depth);
}

void Hash::save_hash_score(
    u64 entry, std::uint32_t key_high, std::int32_t score, std::uint8_t type, std::uint8_t depth)
{
    require_table(*this, "save_hash_score");
    write_score_half(p_hash_moves[entry], { key_high, score, type, depth, hash_age });
}
