#include "search/threads.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "search/search_thread.h"
#include "search/thread_limit.h"

namespace {

// One helper's counts, on a cache line of its own so that publishing them does not slow the
// others' reads.
struct alignas(64) Published_counts {
    std::atomic<u64> nodes { 0 };
    std::atomic<u64> positions { 0 };
    std::atomic<u64> tbhits { 0 };
};

// The helpers and what they share with the main thread. Only the main thread changes the set of
// helpers and starts and stops searches; the mutex orders a search's start and its end between
// them. Never destroyed: a program that ends by exit() while helpers are parked must not run the
// destructor of a thread still joinable.
struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable parked;
    std::vector<std::thread> threads;
    // Each helper's record, allocated as its type asks (aligned new), from the thread's start to
    // its end: what a helper's search owns stays with it from one search to the next.
    std::vector<std::unique_ptr<Search_thread>> records;
    std::unique_ptr<Published_counts[]> counts;
    Helper_search search;
    Helper_routine routine = nullptr;
    std::uint64_t search_number = 0;
    int searching = 0;
    bool ending = false;
    std::atomic<bool> stop { false };
};

Pool& pool()
{
    static Pool* const p = new Pool;
    return *p;
}

// Read without the lock: only the main thread changes them, between searches.
int helper_count = 0;
bool helpers_active = false;

// `done` is the last search the helper is not to take: a helper started between searches waits
// for the next one, not the one the pool last handed out.
void helper_main(int helper, std::uint64_t done, Search_thread* record)
{
    use_search_thread(*record);
    Pool& p = pool();
    for (;;) {
        Helper_search search;
        Helper_routine routine = nullptr;
        {
            std::unique_lock lock(p.mutex);
            p.wake.wait(lock, [&] { return p.ending || p.search_number != done; });
            if (p.ending) return;
            done = p.search_number;
            search = p.search;
            routine = p.routine;
        }
        routine(search, helper);
        {
            std::lock_guard lock(p.mutex);
            --p.searching;
        }
        p.parked.notify_all();
    }
}

void wait_until_searching_is(Pool& p, int count)
{
    std::unique_lock lock(p.mutex);
    p.parked.wait(lock, [&] { return p.searching <= count; });
}

} // namespace

int thread_count() { return helper_count + 1; }

void set_thread_count(int count)
{
    count = std::clamp(count, 1, max_threads());
    if (count == thread_count()) return;
    end_threads();
    Pool& p = pool();
    helper_count = count - 1;
    p.counts = std::make_unique<Published_counts[]>(static_cast<std::size_t>(helper_count));
    for (int helper = 1; helper <= helper_count; ++helper) {
        p.records.push_back(std::make_unique<Search_thread>());
        p.threads.emplace_back(helper_main, helper, p.search_number, p.records.back().get());
    }
}

bool start_helpers(const Helper_search& search, Helper_routine routine)
{
    if (helper_count == 0) return false;
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        p.search = search;
        p.routine = routine;
        p.stop.store(false, std::memory_order_relaxed);
        for (int i = 0; i < helper_count; ++i) {
            p.counts[i].nodes.store(0, std::memory_order_relaxed);
            p.counts[i].positions.store(0, std::memory_order_relaxed);
            p.counts[i].tbhits.store(0, std::memory_order_relaxed);
        }
        // The main thread searches at once: a helper the system has not yet run takes its copy
        // of the search from here, which stays until every helper has parked again.
        p.searching = helper_count;
        ++p.search_number;
    }
    p.wake.notify_all();
    helpers_active = true;
    return true;
}

void tell_helpers_to_stop()
{
    if (helper_count == 0) return;
    pool().stop.store(true, std::memory_order_relaxed);
}

void wait_for_helpers()
{
    if (helper_count == 0) return;
    wait_until_searching_is(pool(), 0);
    helpers_active = false;
}

bool helpers_searching() { return helpers_active; }

void end_threads()
{
    if (helper_count == 0) return;
    Pool& p = pool();
    p.stop.store(true, std::memory_order_relaxed);
    {
        std::lock_guard lock(p.mutex);
        p.ending = true;
    }
    p.wake.notify_all();
    for (std::thread& thread : p.threads) thread.join();
    p.threads.clear();
    p.records.clear();
    p.ending = false;
    p.searching = 0;
    helper_count = 0;
}

namespace {

u64 sum_over_helpers(std::atomic<u64> Published_counts::*count)
{
    u64 total = 0;
    for (int i = 0; i < helper_count; ++i)
        total += (pool().counts[i].*count).load(std::memory_order_relaxed);
    return total;
}

} // namespace

u64 helper_nodes() { return sum_over_helpers(&Published_counts::nodes); }
u64 helper_positions() { return sum_over_helpers(&Published_counts::positions); }
u64 helper_tbhits() { return sum_over_helpers(&Published_counts::tbhits); }

bool helpers_told_to_stop() { return pool().stop.load(std::memory_order_relaxed); }

void publish_helper_counts(int helper, u64 nodes, u64 positions, u64 tbhits)
{
    assert(helper >= 1 && helper <= helper_count);
    Published_counts& counts = pool().counts[helper - 1];
    counts.nodes.store(nodes, std::memory_order_relaxed);
    counts.positions.store(positions, std::memory_order_relaxed);
    counts.tbhits.store(tbhits, std::memory_order_relaxed);
}
