/*
 * Checks a growing array of fixed-size elements, where a push returns a pointer to a new zeroed
 * element for the caller to fill. Growth may move the storage, so earlier elements are looked up
 * again through data and not through pointers from older pushes.
 */
#include "Common/darray.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(DarrayTest, GrowthSequences) {
    struct Case {
        uint32_t elem_size;
        // Each capacity after the first is the number of whole elements in a power of two of
        // bytes. For 52-byte elements, 512 / 52 gives 9, 1024 / 52 gives 19 and 16384 / 52 gives
        // 315.
        std::vector<uint32_t> capacities;
    } cases[] = {
        {16, {1, 2, 4, 8, 16, 32}},
        {52, {1, 2, 4, 9, 19, 39, 78, 157, 315}},
    };
    for (const Case& c : cases) {
        darray_s* da = darray_calloc(1, c.elem_size);
        ASSERT_NE(da, nullptr);
        std::vector<uint32_t> seen{da->capacity};
        while (seen.size() < c.capacities.size()) {
            ASSERT_NE(darray_pushback(da), nullptr);
            if (da->capacity != seen.back()) seen.push_back(da->capacity);
        }
        EXPECT_EQ(seen, c.capacities) << c.elem_size;
        darray_free(da);
    }
}

TEST(DarrayTest, PushKeepsEarlierElementsAndGrowthRoomIsZero) {
    darray_s* da = darray_calloc(1, 16);
    ASSERT_NE(da, nullptr);
    auto* first = static_cast<uint8_t*>(darray_pushback(da));
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(first[i], 0);
    memset(first, 0xAB, 16);
    // These two pushes take the capacity from 1 to 2 and then to 4, so the first element has to
    // survive two growths.
    for (int i = 0; i < 2; ++i) {
        auto* e = static_cast<uint8_t*>(darray_pushback(da));
        ASSERT_NE(e, nullptr);
        for (int j = 0; j < 16; ++j) ASSERT_EQ(e[j], 0) << "element " << i + 1;
        memset(e, 0xCD, 16);
    }
    EXPECT_EQ(da->capacity, 4u);
    EXPECT_EQ(darray_count(da), 3u);
    for (int j = 0; j < 16; ++j) EXPECT_EQ(da->data[j], 0xAB);
    // The fourth slot, never pushed, is zero as well.
    for (int j = 48; j < 64; ++j) EXPECT_EQ(da->data[j], 0);
    darray_free(da);
    darray_free(nullptr);
    EXPECT_EQ(darray_pushback(nullptr), nullptr);
    EXPECT_EQ(darray_count(nullptr), 0u);
}

TEST(DarrayTest, ArrayMadeWithoutRoomStillGrows) {
    // Doubling a capacity of 0 would stay at 0, so the first push needs another way to get room.
    darray_s* da = darray_calloc(0, 52);
    ASSERT_NE(da, nullptr);
    for (int i = 0; i < 5; ++i) ASSERT_NE(darray_pushback(da), nullptr);
    EXPECT_EQ(da->count, 5u);
    EXPECT_GE(da->capacity, 5u);
    darray_free(da);
}

}  // namespace
