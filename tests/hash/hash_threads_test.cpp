// The table shared by the search threads: entries written and read at once from several threads,
// with no lock, never yield a half whose key check passes with data written for another position.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "hash/hash.h"
#include "movegen/move_list.h"

namespace {

// Keys that all fall on entry 5: only their high halves differ.
u64 key_of(std::uint32_t position) { return (u64 { position + 1 } << 32) | 5; }

// What each position stores in either half, told apart from every other position's data in
// every field, so a torn half shows whichever field came from elsewhere.
Move move_of(std::uint32_t position) { return static_cast<Move>(0x1000 + position * 7); }
std::int32_t score_of(std::uint32_t position)
{
    return -50000 + static_cast<std::int32_t>(position) * 13;
}
std::uint8_t depth_of(std::uint32_t position)
{
    return static_cast<std::uint8_t>(1 + position % 50);
}
std::uint8_t type_of(std::uint32_t position) { return static_cast<std::uint8_t>(1 + position % 3); }

TEST(ThreadsTable, OneEntryHammeredFromSeveralThreadsNeverMixesTwoPositions)
{
    hash_table.init_hash();
    hash_table.clear_hash();
    hash_table.hash_age = 1;
    constexpr int writers = 3;
    constexpr int readers = 2;
    constexpr std::uint32_t positions = 40;
    constexpr int rounds = 200000;
    std::atomic<long> found { 0 };
    std::atomic<long> mixed { 0 };

    // Readers read for as long as any writer writes, then once more over every position: the
    // last write then stands, so they always meet some position of their own, however the
    // threads were scheduled.
    std::atomic<int> writers_left { writers };

    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([w, &writers_left] {
            Move_list list {};
            list.move_count = 1;
            for (int i = 0; i < rounds; ++i) {
                const auto position = static_cast<std::uint32_t>((i * 7 + w * 13) % positions);
                const u64 key = key_of(position);
                const u64 entry = hash_table.entry_index(key);
                list.move[0] = move_of(position);
                // The unconditional writes: every store lands on the hammered entry.
                hash_table.save_hash_move(entry, 0, Hash::key_check(key), list, depth_of(position));
                hash_table.save_hash_score(entry, Hash::key_check(key), score_of(position),
                    type_of(position), depth_of(position));
            }
            --writers_left;
        });
    const auto read = [&found, &mixed](std::uint32_t position) {
        const u64 key = key_of(position);
        const Hash_fields e = hash_table.fields(hash_table.entry_index(key));
        bool bad = false;
        if (e.move_key == Hash::key_check(key)) {
            ++found;
            bad = e.move != move_of(position) || e.move_depth != depth_of(position);
        }
        if (e.score_key == Hash::key_check(key)) {
            ++found;
            bad = bad || e.score != score_of(position) || e.score_type != type_of(position)
                || e.score_depth != depth_of(position);
        }
        // The search's own probes, through the same reads.
        const Move probed = hash_table.probe_move(key);
        if (probed != no_move && probed != move_of(position)) bad = true;
        if (bad) ++mixed;
    };
    for (int r = 0; r < readers; ++r)
        threads.emplace_back([&read, &writers_left, r] {
            for (int i = 0; i < rounds || writers_left.load() > 0; ++i)
                read(static_cast<std::uint32_t>((i + r * 17) % positions));
            for (std::uint32_t position = 0; position < positions; ++position) read(position);
        });
    for (std::thread& thread : threads) thread.join();

    EXPECT_GT(found.load(), 0) << "the readers never met their own position: no test at all";
    EXPECT_EQ(mixed.load(), 0);
    hash_table.delete_hash();
}

} // namespace
