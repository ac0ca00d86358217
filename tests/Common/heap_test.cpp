/*
 * Checks a bounded min-heap that orders 32-bit values by unsigned 64-bit keys. The tests insert
 * pairs out of order, pop them again and compare the values with the sorted keys; full,
 * zero-capacity and null heaps are tried as well. make() hands the heap to a unique_ptr, so it is
 * freed even when an ASSERT leaves a test early.
 */
#include "Common/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using HeapPtr = std::unique_ptr<minheap_s, decltype(&minheap_free)>;

HeapPtr make(int32_t capacity) { return HeapPtr(minheap_create(capacity), minheap_free); }

TEST(MinHeap, PopsInKeyOrderThenZero) {
    auto h = make(8);
    const std::pair<uint64_t, int32_t> in[] = {{5, 50}, {3, 30}, {8, 80}, {1, 10}};
    for (auto [k, v] : in) EXPECT_GE(minheap_insert(h.get(), k, v), 0);
    EXPECT_EQ(minheap_count(h.get()), 4);
    for (int32_t want : {10, 30, 50, 80}) EXPECT_EQ(minheap_pop(h.get()), want);
    EXPECT_EQ(minheap_pop(h.get()), 0);
    EXPECT_EQ(minheap_count(h.get()), 0);
}

TEST(MinHeap, KeysCompareUnsignedAndEqualKeysComeBeforeLarger) {
    auto h = make(4);
    minheap_insert(h.get(), UINT64_MAX, 3);
    minheap_insert(h.get(), 7, 1);
    // In a signed comparison 2^63 would be negative and UINT64_MAX would be -1, so both would pop
    // before 7.
    minheap_insert(h.get(), 1ull << 63, 2);
    minheap_insert(h.get(), 7, 1);
    for (int32_t want : {1, 1, 2, 3}) EXPECT_EQ(minheap_pop(h.get()), want);
}

TEST(MinHeap, FullHeapRefusesAndStaysIntact) {
    auto h = make(2);
    minheap_insert(h.get(), 2, 20);
    minheap_insert(h.get(), 1, 10);
    // Key 0 is smaller than both held keys, so a refused insert that still touched the heap would
    // show up in the two pops below.
    EXPECT_EQ(minheap_insert(h.get(), 0, 99), -1);
    EXPECT_EQ(minheap_count(h.get()), 2);
    EXPECT_EQ(minheap_pop(h.get()), 10);
    EXPECT_EQ(minheap_pop(h.get()), 20);

    auto none = make(0);
    ASSERT_TRUE(none);
    EXPECT_EQ(minheap_insert(none.get(), 1, 1), -1);
    EXPECT_EQ(minheap_create(-1), nullptr);
}

TEST(MinHeap, NullHeap) {
    EXPECT_EQ(minheap_count(nullptr), -1);
    EXPECT_EQ(minheap_insert(nullptr, 1, 1), -1);
    EXPECT_EQ(minheap_pop(nullptr), 0);
    minheap_free(nullptr);
}

TEST(MinHeap, RandomMixMatchesSortedOrder) {
    std::mt19937_64 rng(42);
    auto h = make(300);
    std::vector<uint64_t> keys;
    for (int i = 0; i < 300; ++i) {
        uint64_t k = rng() % 1000;  // plenty of equal keys
        keys.push_back(k);
        minheap_insert(h.get(), k, static_cast<int32_t>(k));
    }
    std::sort(keys.begin(), keys.end());
    for (uint64_t k : keys) ASSERT_EQ(minheap_pop(h.get()), static_cast<int32_t>(k));
}

}  // namespace
